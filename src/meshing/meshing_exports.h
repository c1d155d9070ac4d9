// The scripting layer's meshing exports: settings, handlers and the
// per-vertex confidence. Each does nothing (returning 0, null or false) while
// there is no provider; null arguments are refused the same way.
//
// Threads: any (meshing_provider.h). A handler runs inside a pipeline pass
// and so must not call Veyra_MeshingAcquireConfidence.
#pragma once

#include <cstdint>

#include "core/export.h"
#include "core/mesh_id.h"
#include "meshing/meshing_handlers.h"
#include "meshing/meshing_settings.h"

// Stores the volume of the next mesh-info requests: centre (3 floats),
// rotation (x, y, z, w) and extents (3), in the host's convention.
VEYRA_EXPORT void Veyra_MeshingSetBounds(const float* center, const float* rotation,
                                         const float* extents);
// Stores the density; the next idle pipeline pass re-creates the client.
VEYRA_EXPORT void Veyra_MeshingSetDensity(float density);
VEYRA_EXPORT void Veyra_MeshingSetBatchSize(int32_t batchSize);
// Copies the settings and hands them to a live client; without one they
// take effect at the next client creation.
VEYRA_EXPORT void Veyra_MeshingUpdateSettings(const MeshingSettingsRecord* settings);
// Replaces both handlers (a null one leaves that handler empty); 0 without a
// provider, so handlers given before Initialize are not kept.
VEYRA_EXPORT uint8_t Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers(
    StartedHandler started, StoppedHandler stopped);
// The block's confidence values, their number written through `count`; null
// (count untouched) for an unknown block. The array stays the provider's,
// valid until a later pass replaces or erases the block's data, or Shutdown.
VEYRA_EXPORT const float* Veyra_MeshingAcquireConfidence(const MeshId* id, uint32_t* count);
// Has no effect: the confidence array stays the provider's.
VEYRA_EXPORT void Veyra_MeshingReleaseConfidence(const MeshId* id);
