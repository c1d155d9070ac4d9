// Feature indices the host returned while describing each device layout; one
// slot per feature (core/process_objects.cpp).
#pragma once

#include <cstdint>

struct FeatureIndexTables {
    uint32_t headset[18];
    uint32_t controller[14];
    uint32_t hand[14];
};

extern FeatureIndexTables g_FeatureIndices;
