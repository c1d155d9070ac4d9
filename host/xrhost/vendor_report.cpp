#include "vendor_report.h"

#include <filesystem>

#include "simdevice/control.h"
#include "simdevice/vendor/functions.h"
#include "veyrahost/library.h"

namespace {

constexpr const char* kVendorFolder = "Assets/Plugins/Lumin/Editor/x64";
constexpr const char* kVendorLibraries[] = {"ml_perception_client", "ml_input", "ml_graphics",
                                            "ml_remote"};

void CountFunction(ApiTableCalls& row, const char* function) {
    const uint64_t calls = sim_call_count(function);
    ++row.functions;
    row.calls += calls;
    if (calls > 0) ++row.functionsCalled;
}

}  // namespace

std::vector<VendorLibraryFile> VendorLibraryFiles() {
    std::vector<VendorLibraryFile> files;
    for (const char* library : kVendorLibraries) {
        const std::string file =
            std::string(kVendorFolder) + "/" + library + veyrahost::kLibrarySuffix;
        std::error_code ignored;
        files.push_back({file, std::filesystem::is_regular_file(file, ignored)});
    }
    return files;
}

std::vector<ApiTableCalls> ApiTableCallCounts() {
    std::vector<ApiTableCalls> rows;
#define XRHOST_COUNT_FUNCTION(name, result, params) CountFunction(row, #name);
#define XRHOST_COUNT_FAMILY(family, library, LIST)    \
    {                                                 \
        ApiTableCalls row{#family, library, 0, 0, 0}; \
        LIST(XRHOST_COUNT_FUNCTION)                   \
        rows.push_back(row);                          \
    }
    SIMDEVICE_VENDOR_FAMILIES(XRHOST_COUNT_FAMILY)
#undef XRHOST_COUNT_FAMILY
#undef XRHOST_COUNT_FUNCTION
    return rows;
}
