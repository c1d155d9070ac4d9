// Reference-counted objects that the scripting layer holds by plain pointer:
// one 16-aligned block, a 16-byte header {atomic count, destructor}, then the
// object, whose address is the one handed out.
//
// Threads: any; the count changes only atomically, and the destructor runs on
// the thread whose release drops the last reference.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veyra::perception {

using RcoDestructor = void (*)(void* object);

// Null when the block cannot be allocated (or size + 16 overflows).
void* rco_create(size_t size, int32_t initialCount, RcoDestructor destructor);
// The new count.
int32_t rco_retain(void* object);
// The new count; at zero runs the destructor (if any) and frees the block.
int32_t rco_release(void* object);
int64_t rco_retain_count(void* object);

}  // namespace veyra::perception
