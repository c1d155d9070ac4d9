// The host's textures for the display provider: CreateTexture either wraps a
// native texture the provider hands over (the vendor's layered buffers) or,
// for a zero colour handle, makes a GL texture of its own in the calling
// thread's context (the eye textures of two-pass rendering).
//
// Threads: the graphics thread; the table is guarded by the host mutex.
#pragma once

#include <cstdint>

#include "veyrahost/boundary/display_records.h"

namespace veyrahost::detail {

int32_t CreateHostTexture(uint64_t handle, const HostTextureDesc* desc, uint32_t* outId);
int32_t QueryHostTexture(uint64_t handle, uint32_t id, HostTextureDesc* out);
int32_t DestroyHostTexture(uint64_t handle, uint32_t id);

}  // namespace veyrahost::detail
