// Builds the API tables: fallbacks first, then the library load and one
// resolution per entry, all generated from the family lists.
#include "platform/api_tables.h"

#include "platform/api_table_caches.h"
#include "platform/library_loader.h"

#include <cstddef>
#include <type_traits>

namespace veyra::platform {

namespace {

// The fallback of every entry: ignores its arguments and reports
// UnspecifiedFailure, or 0 (a null text, format code 0) for the entries that
// return something other than a result.
template <typename Fn>
struct UnresolvedSymbolStub;

template <typename Result, typename... Args>
struct UnresolvedSymbolStub<Result (*)(Args...)> {
    static Result Call(Args...) noexcept { return Result{}; }
};

template <typename... Args>
struct UnresolvedSymbolStub<PlatformResult (*)(Args...)> {
    static PlatformResult Call(Args...) noexcept { return kPlatformUnspecifiedFailure; }
};

// Every entry and the module handle to zero before the table is freed, so
// that a stale pointer to it finds nothing to call. The stores go through a
// volatile view: plain stores to a block about to be freed are dead to the
// optimiser and were dropped.
template <typename Table>
void WipeTable(Table* table) {
    volatile unsigned char* bytes = reinterpret_cast<volatile unsigned char*>(table);
    for (size_t i = 0; i < sizeof(Table); ++i) bytes[i] = 0;
    delete table;
}

}  // namespace

#define VEYRA_STUB_ENTRY(name, result, params) \
    table->name = &UnresolvedSymbolStub<decltype(table->name)>::Call;
#define VEYRA_RESOLVE_ENTRY(name, result, params)                                            \
    if (!ResolveSymbol(table->module, table->name, #name)) {                                 \
        table->missing |= uint64_t{1} << std::remove_reference_t<decltype(*table)>::k##name; \
    }

#define VEYRA_DEFINE_API_TABLE(Table, library, LIST)                     \
    std::shared_ptr<Table> Acquire##Table() {                            \
        return g_ApiTableCaches.Table##Cache.FindOrCreate([] {           \
            std::shared_ptr<Table> table(new Table{}, WipeTable<Table>); \
            LIST(VEYRA_STUB_ENTRY)                                       \
            table->module = LoadPlatformLibrary(library);                \
            if (table->module != nullptr) {                              \
                LIST(VEYRA_RESOLVE_ENTRY)                                \
            }                                                            \
            return table;                                                \
        });                                                              \
    }

VEYRA_API_TABLES(VEYRA_DEFINE_API_TABLE)

}  // namespace veyra::platform
