// The scripting layer's display exports: the render parameters, which the
// display code also calls itself as its only access to the parameter table,
// and the older frame-by-frame graphics interface over a LegacyGraphicsContext
// that the caller holds as an opaque pointer (legacy_graphics_context.h). The
// records the legacy exports fill are those of legacy_graphics_records.h.
//
// Threads: the render parameters any (render_parameter_store.h); the legacy
// graphics exports the caller's thread, which holds the GL context they use.
#pragma once

#include <cstdint>

#include "core/export.h"

// Stores `value` under `name`, adding the name if it is new; no range check.
// A null name is ignored.
VEYRA_EXPORT void Veyra_RenderingSetParameter(const char* name, float value);
// Writes the value stored under `name` through `out`; 0, with `out`
// untouched, for a null argument or an unknown name.
VEYRA_EXPORT uint8_t Veyra_RenderingTryGetParameter(const char* name, float* out);
VEYRA_EXPORT int32_t Veyra_RenderingGetDepthPrecision();
// Not checked here: the value is examined when a graphics client is created.
VEYRA_EXPORT void Veyra_RenderingSetDepthPrecision(int32_t value);
VEYRA_EXPORT int32_t Veyra_RenderingGetFrameTimingHint();
// Takes effect at the next frame request.
VEYRA_EXPORT void Veyra_RenderingSetFrameTimingHint(int32_t value);

// Every legacy graphics export gives 0 at once for a null context or output
// record.
// Opens a vendor graphics client in a new context written through `out`; on
// failure the context is destroyed and `out` set to null.
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsInitialize(void** out);
// Releases the context's client and frees the context.
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsShutdown(void* context);
// Begins a vendor frame and fills the LegacyFrameInfo `info`; `values` (far,
// focus, near, camera scale; may be null) set the render parameters first
// while "UseLegacyFrameParameters" is on.
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsAcquireFrame(void* context, const float* values,
                                                      void* info);
// Signals the end of `eye` of the acquired frame.
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsEndEye(void* context, uint32_t eye);
// Ends the acquired frame and zeroes the LegacyFrameInfo `info`.
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsReleaseFrame(void* context, void* info);
// Fills the LegacyCullingExtents `out` in the host's convention.
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetCullingExtents(void* context, void* out);
// Fills the vendor's 56-byte performance record `out`; zeroes it on failure.
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetPerformanceMetrics(void* context, void* out);
// Fills the LegacyRenderInfo `out` and stores the clip limits as render
// parameters.
VEYRA_EXPORT uint8_t Veyra_LegacyGraphicsGetRenderInformation(void* context, void* out);
// Always 1.
VEYRA_EXPORT uint32_t Veyra_LegacyGraphicsGetTextureLayout();
