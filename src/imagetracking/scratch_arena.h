// The process-wide allocator of the per-frame image-tracking change lists
// (core/process_objects.cpp).
#pragma once

#include <cstddef>

class ScratchArena {
public:
    static constexpr size_t kCapacity = 10240;

private:
    alignas(16) unsigned char m_Buffer[kCapacity];
    void* m_Top = nullptr;
};

extern ScratchArena g_ScratchArena;
