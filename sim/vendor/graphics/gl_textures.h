// The simulated graphics service's GL side: the layered colour and depth
// textures of a client, made in the calling thread's current GL context.
//
// Threads: the caller's thread, which holds the GL context (or none).
#pragma once

#include <cstdint>

#include "simdevice/graphics_hooks.h"

struct ClientTextures {
    uint32_t color[SIM_GRAPHICS_BUFFERS];
    uint32_t depth[SIM_GRAPHICS_BUFFERS];
    bool gl;
};

// GL 2D array textures with two layers when a GL context is current;
// otherwise distinct names that are no GL textures.
ClientTextures CreateClientTextures(uint32_t width, uint32_t height);
// One GL 2D array texture of two layers, RGBA8 or 24-bit depth, in the
// current context; 0 without one.
uint32_t CreateLayeredTexture(uint32_t width, uint32_t height, bool depth);
void DeleteClientTextures(const ClientTextures& textures);
