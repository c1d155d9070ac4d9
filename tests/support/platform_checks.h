// Checks of the platform binding shared by the environments with and
// without the vendor libraries: every API table's state, and a library load
// that puts the current directory back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/api_tables.h"
#include "platform/library_loader.h"
#include "support/trace_capture.h"

inline const std::string kUnableToLoad = "[ML] Unable to load %s\n";
inline const std::string kUnresolved = "[Magic Leap] Unable to resolve symbol \"%s\" (%p)\n";

// Every accessor's table, with the count of its entries that are empty and
// whether its library loaded.
struct TableCheck {
    const char* name;
    int emptyEntries;
    bool loaded;
    uint64_t missing;
};

inline std::vector<TableCheck> CheckEveryTable() {
    using namespace veyra::platform;
    std::vector<TableCheck> checks;
#define COUNT_EMPTY(name, result, params) empty += table->name == nullptr;
#define CHECK_TABLE(Table, library, LIST)                                                \
    {                                                                                    \
        const std::shared_ptr<Table> table = Acquire##Table();                           \
        int empty = 0;                                                                   \
        if (table) {                                                                     \
            LIST(COUNT_EMPTY)                                                            \
        }                                                                                \
        checks.push_back({#Table, table ? empty : -1, table && table->module != nullptr, \
                          table ? table->missing : 0});                                  \
    }
    VEYRA_API_TABLES(CHECK_TABLE)
#undef CHECK_TABLE
#undef COUNT_EMPTY
    return checks;
}

// Loads a library that the current folder's vendor folder has (when there
// is one) and one that no folder has; each attempt leaves the current
// directory as it was.
inline void ExpectLoadsRestoreTheDirectory(bool vendorFolderPresent) {
    using namespace veyra::platform;
    TraceCapture trace;
    const auto before = std::filesystem::current_path();
    os::ModuleHandle found = LoadPlatformLibrary("ml_remote");
    EXPECT_EQ(std::filesystem::current_path(), before);
    os::ModuleHandle missing = LoadPlatformLibrary("no_such_library");
    EXPECT_EQ(std::filesystem::current_path(), before);

    EXPECT_EQ(found != nullptr, vendorFolderPresent);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(trace.Lines().back().text, "[ML] Unable to load no_such_library\n");
}
