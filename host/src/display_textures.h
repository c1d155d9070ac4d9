// The host's textures for the display provider: CreateTexture either wraps a
// native texture the provider hands over (the vendor's layered buffers) or,
// for a zero colour handle, makes a GL texture of its own in the calling
// thread's context (the eye textures of two-pass rendering).
//
// Threads: the graphics thread (the entries check it; DestroyTexture may also
// come from Shutdown on the main thread); the table is guarded by the host
// mutex.
#pragma once

#include <cstdint>

#include "veyrahost/boundary/display_records.h"
#include "veyrahost/host_simulator.h"

namespace veyrahost::detail {

// The entries CreateTexture, QueryTextureDesc and DestroyTexture, checked.
int32_t CreateHostTexture(uint64_t handle, const HostTextureDesc* desc, uint32_t* outId);
int32_t QueryHostTexture(uint64_t handle, uint32_t id, HostTextureDesc* out);
int32_t DestroyHostTexture(uint64_t handle, uint32_t id);
// The host's own look-up, for drawing: neither counted nor checked.
bool FindHostTexture(uint32_t id, HostTextureDesc* out);
// Why the host holds no texture `id`: "was never created" or "was destroyed
// already". Hold the host mutex.
const char* MissingTextureFate(const HostSimulator::State& host, uint32_t id);

}  // namespace veyrahost::detail
