// The vendor's meshing settings, as the scripting layer hands them in and the
// provider passes them to the vendor.
//
// Threads: plain data.
#pragma once

#include <cstddef>
#include <cstdint>

// Of the flags only bit 0 (point clouds) is read; the two further values pass
// through as received.
struct MeshingSettings {
    uint32_t flags;
    uint32_t value1;
    uint32_t value2;
};
static_assert(sizeof(MeshingSettings) == 12);
static_assert(offsetof(MeshingSettings, value1) == 4 && offsetof(MeshingSettings, value2) == 8);
using MeshingSettingsRecord = MeshingSettings;

inline constexpr uint32_t kMeshingFlagPointCloud = 1u << 0;
