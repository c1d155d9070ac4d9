// The weak caches of the eleven API tables, one per family. A process-wide
// object (core/entry/process_objects.cpp).
//
// Threads: any; each cache guards itself (core/weak_cache.h).
#pragma once

#include "core/weak_cache.h"
#include "platform/api_tables.h"

namespace veyra::platform {

struct ApiTableCaches {
#define VEYRA_API_TABLE_CACHE(Table, library, LIST) WeakCache<Table> Table##Cache;
    VEYRA_API_TABLES(VEYRA_API_TABLE_CACHE)
#undef VEYRA_API_TABLE_CACHE
};

extern ApiTableCaches g_ApiTableCaches;

}  // namespace veyra::platform
