// The fuzzed tables' installation, their default entries and the handle
// ledger. Each family's own fakes are in fake_*.cpp.
#include "fuzz_platform.h"

#include <map>
#include <utility>

#include "fuzz_input.h"
#include "platform/api_table_caches.h"

using namespace veyra::platform;

namespace {

// Indexed by VendorHandle, so the order must follow the enumerators. The assertion below catches a
// wrong count, not two swapped names.
const char* const kHandleNames[] = {
    "snapshot",      "head tracker",  "eye tracker",    "hand tracker",    "controller tracker",
    "input service", "image tracker", "meshing client", "meshing request", "graphics client",
};
static_assert(sizeof kHandleNames / sizeof kHandleNames[0] ==
              static_cast<size_t>(VendorHandle::kCount));

// Handles held by the plug-in, by kind, with how often each was handed out.
std::map<std::pair<VendorHandle, uint64_t>, uint32_t> g_Held;

const char* Name(VendorHandle kind) { return kHandleNames[static_cast<size_t>(kind)]; }

// Entries no fake of its own answers: a result from the input, no output.
// Only the entries the plug-in never calls keep these.
template <typename Fn>
struct DefaultEntry;

// Matches any function pointer type and answers with a value-initialised result, such as null or
// 0. For entries returning PlatformResult the specialisation below is the closer match and wins.
template <typename Result, typename... Args>
struct DefaultEntry<Result (*)(Args...)> {
    static Result Call(Args...) { return Result{}; }
};

template <typename... Args>
struct DefaultEntry<PlatformResult (*)(Args...)> {
    static PlatformResult Call(Args...) { return Input().Result(); }
};

// Stands in for the loaded library's module handle, which some callers test.
char g_Module;

template <typename Table, typename Fake>
std::shared_ptr<Table> Install(veyra::WeakCache<Table>& cache, const char* name, Fake fake) {
    auto table = std::make_shared<Table>();
    fake(*table);
    table->module = &g_Module;
    table->missing = 0;
    // If the cache still has a live table it hands that one back, so a pointer other than the new
    // one means something kept the old table. The caller must keep the returned pointer, which is
    // what holds the table alive.
    std::shared_ptr<Table> installed = cache.FindOrCreate([&] { return table; });
    FUZZ_CHECK(installed == table, "a %s table outlived the previous run", name);
    return table;
}

}  // namespace

namespace ledger {

// A creation may succeed with kInvalidPlatformHandle; that is not entered, so nothing has to be
// released for it.
void Open(VendorHandle kind, uint64_t handle) {
    if (handle != kInvalidPlatformHandle) ++g_Held[{kind, handle}];
}

void Close(VendorHandle kind, uint64_t handle) {
    auto held = g_Held.find({kind, handle});
    FUZZ_CHECK(held != g_Held.end(), "the plug-in releases a %s (%llx) it does not hold",
               Name(kind), static_cast<unsigned long long>(handle));
    // A handle given out twice needs two releases: the count goes from 2 to 1, then to 0, where
    // the entry is erased. Holds and the final leak test go by presence alone, so no entry may
    // stay at 0.
    if (--held->second == 0) g_Held.erase(held);
}

PlatformResult Create(VendorHandle kind, PlatformHandle* out) {
    FUZZ_CHECK(out != nullptr, "a vendor creation of a %s without its out handle", Name(kind));
    const PlatformResult result = Input().Result();
    // On failure *out is left unwritten and the ledger unchanged, so the plug-in owes no release.
    if (result != kPlatformOk) return result;
    *out = Input().Handle();
    Open(kind, *out);
    return result;
}

PlatformResult Destroy(VendorHandle kind, PlatformHandle handle) {
    // Closed before the result is drawn: even a destruction that reports failure counts as the
    // release, and repeating it needs another holding.
    Close(kind, handle);
    return Input().Result();
}

// Returns false for kInvalidPlatformHandle, which lets the calling fake answer for itself; any
// other handle must be held or the run fails.
bool Use(VendorHandle kind, uint64_t handle) {
    if (handle == kInvalidPlatformHandle) return false;
    FUZZ_CHECK(Holds(kind, handle), "the plug-in uses a %s (%llx) it does not hold", Name(kind),
               static_cast<unsigned long long>(handle));
    return true;
}

bool Holds(VendorHandle kind, uint64_t handle) { return g_Held.count({kind, handle}) != 0; }

}  // namespace ledger

#define VEYRA_FUZZ_DEFAULT_ENTRY(name, result, params) \
    table.name = &DefaultEntry<decltype(table.name)>::Call;
// The defaults must go in first and Fake##Table second, since the fake overwrites the entries it
// answers. The other way round the defaults would replace the fakes.
#define VEYRA_FUZZ_INSTALL_TABLE(Table, library, LIST)                            \
    m_##Table = Install(g_ApiTableCaches.Table##Cache, #Table, [](Table& table) { \
        LIST(VEYRA_FUZZ_DEFAULT_ENTRY)                                            \
        Fake##Table(table);                                                       \
    });

FuzzPlatform::FuzzPlatform() {
    g_Held.clear();
    VEYRA_API_TABLES(VEYRA_FUZZ_INSTALL_TABLE)
}

#undef VEYRA_FUZZ_INSTALL_TABLE
#undef VEYRA_FUZZ_DEFAULT_ENTRY

// The platform's own reference goes first, so that a table still found in the cache can only be
// held elsewhere.
#define VEYRA_FUZZ_RELEASE_TABLE(Table, library, LIST)          \
    m_##Table.reset();                                          \
    FUZZ_CHECK(g_ApiTableCaches.Table##Cache.Find() == nullptr, \
               "the plug-in still holds a " #Table);

// Must run after the plug-in's teardown, as any handle still in the ledger ends the run.
FuzzPlatform::~FuzzPlatform() {
    if (!g_Held.empty()) {
        // Names just the first holding in key order, by kind and then by handle value.
        const auto& [key, count] = *g_Held.begin();
        FuzzFail("the plug-in still holds a %s (%llx) after its teardown", Name(key.first),
                 static_cast<unsigned long long>(key.second));
    }
    VEYRA_API_TABLES(VEYRA_FUZZ_RELEASE_TABLE)
}

#undef VEYRA_FUZZ_RELEASE_TABLE
