/*
 * Expands the simulated device's vendor function lists into a call tally for each API table and
 * two name lookups. The tally and IsPlatformFunction walk the same family list, so the functions
 * counted are the names recognised; HandsOutHandle walks a list of its own.
 */
#include "vendor_report.h"

#include "simdevice/control.h"
#include "simdevice/fault_control.h"
#include "simdevice/vendor/functions.h"

namespace {

void CountFunction(ApiTableCalls& row, const char* function) {
    // Read once, so that calls and functionsCalled agree even if another thread calls the function
    // meanwhile.
    const uint64_t calls = sim_call_count(function);
    ++row.functions;
    row.calls += calls;
    if (calls > 0) ++row.functionsCalled;
}

}  // namespace

std::vector<ApiTableCalls> ApiTableCallCounts() {
    std::vector<ApiTableCalls> rows;
// Uses the local named row, so it expands only inside the block that XRHOST_COUNT_FAMILY opens.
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

bool IsPlatformFunction(const std::string& name) {
#define XRHOST_NAME_MATCHES(function, result, params) \
    if (name == #function) return true;
#define XRHOST_TABLE_NAMES(Table, library, LIST) LIST(XRHOST_NAME_MATCHES)
    SIMDEVICE_VENDOR_FAMILIES(XRHOST_TABLE_NAMES)
#undef XRHOST_TABLE_NAMES
#undef XRHOST_NAME_MATCHES
    return false;
}

bool HandsOutHandle(const std::string& name) {
#define XRHOST_HANDLE_MATCHES(function) \
    if (name == #function) return true;
    SIMDEVICE_HANDLE_FUNCTIONS(XRHOST_HANDLE_MATCHES)
#undef XRHOST_HANDLE_MATCHES
    return false;
}
