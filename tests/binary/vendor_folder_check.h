// What a vendor folder's libraries export, against the simulator's own list
// of the vendor functions: every one, except the one a variant library
// leaves out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simdevice/vendor/functions.h"
#include "veyrahost/library.h"

struct VendorFunction {
    const char* library;
    const char* name;
};

inline std::vector<VendorFunction> AllVendorFunctions() {
    std::vector<VendorFunction> functions;
#define LIST_FUNCTION(name, result, params) functions.push_back({library, #name});
#define LIST_FAMILY(family, familyLibrary, LIST) \
    {                                            \
        const char* library = familyLibrary;     \
        LIST(LIST_FUNCTION)                      \
    }
    SIMDEVICE_VENDOR_FAMILIES(LIST_FAMILY)
#undef LIST_FAMILY
#undef LIST_FUNCTION
    return functions;
}

inline veyrahost::LoadedLibrary OpenVendorLibrary(const std::string& runDirectory,
                                                  const char* library) {
    const std::string path =
        runDirectory + "/Assets/Plugins/Lumin/Editor/x64/" + library + veyrahost::kLibrarySuffix;
    veyrahost::LoadedLibrary loaded;
    std::string error;
    EXPECT_TRUE(loaded.Open(path, &error)) << error;
    return loaded;
}

// `lacking`: the one function the folder's libraries leave out, or null.
inline void ExpectEveryTableFunctionExported(const std::string& runDirectory, const char* lacking) {
    for (const VendorFunction& function : AllVendorFunctions()) {
        SCOPED_TRACE(std::string(function.library) + " " + function.name);
        const veyrahost::LoadedLibrary library = OpenVendorLibrary(runDirectory, function.library);
        const bool left = lacking != nullptr && std::string(function.name) == lacking;
        EXPECT_EQ(library.Find(function.name) == nullptr, left);
    }
}
