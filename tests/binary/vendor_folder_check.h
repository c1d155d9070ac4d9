// What a vendor folder's libraries export, against the API tables: every
// table function, except the one a variant library leaves out.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/api_tables.h"
#include "veyrahost/library.h"

struct VendorFunction {
    const char* library;
    const char* name;
};

inline std::vector<VendorFunction> AllVendorFunctions() {
    std::vector<VendorFunction> functions;
#define LIST_FUNCTION(name, result, params) functions.push_back({library, #name});
#define LIST_TABLE(Table, tableLibrary, LIST) \
    {                                         \
        const char* library = tableLibrary;   \
        LIST(LIST_FUNCTION)                   \
    }
    VEYRA_API_TABLES(LIST_TABLE)
#undef LIST_TABLE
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
