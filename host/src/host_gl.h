// The GL entry points and constants the host simulator renders and reads
// back with, looked up in the current context.
//
// Threads: the graphics thread (the one holding the context).
#pragma once

#include <cstdint>

namespace veyrahost {

namespace gl {
inline constexpr uint32_t kTexture2D = 0x0DE1;
inline constexpr uint32_t kTexture2DArray = 0x8C1A;
inline constexpr uint32_t kRgba8 = 0x8058;
inline constexpr uint32_t kRgba = 0x1908;
inline constexpr uint32_t kUnsignedByte = 0x1401;
inline constexpr uint32_t kTextureMinFilter = 0x2801;
inline constexpr uint32_t kTextureMagFilter = 0x2800;
inline constexpr int32_t kNearest = 0x2600;
inline constexpr uint32_t kFramebuffer = 0x8D40;
inline constexpr uint32_t kReadFramebuffer = 0x8CA8;
inline constexpr uint32_t kColorAttachment0 = 0x8CE0;
inline constexpr uint32_t kFramebufferComplete = 0x8CD5;
inline constexpr uint32_t kColorBufferBit = 0x4000;
inline constexpr uint32_t kScissorTest = 0x0C11;
}  // namespace gl

struct HostGL {
    void (*GenTextures)(int32_t, uint32_t*);
    void (*DeleteTextures)(int32_t, const uint32_t*);
    void (*BindTexture)(uint32_t, uint32_t);
    void (*TexParameteri)(uint32_t, uint32_t, int32_t);
    void (*TexImage2D)(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                       const void*);
    void (*TexImage3D)(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                       uint32_t, const void*);
    void (*GenFramebuffers)(int32_t, uint32_t*);
    void (*DeleteFramebuffers)(int32_t, const uint32_t*);
    void (*BindFramebuffer)(uint32_t, uint32_t);
    void (*FramebufferTexture2D)(uint32_t, uint32_t, uint32_t, uint32_t, int32_t);
    void (*FramebufferTextureLayer)(uint32_t, uint32_t, uint32_t, int32_t, int32_t);
    uint32_t (*CheckFramebufferStatus)(uint32_t);
    void (*Viewport)(int32_t, int32_t, int32_t, int32_t);
    void (*Scissor)(int32_t, int32_t, int32_t, int32_t);
    void (*Enable)(uint32_t);
    void (*Disable)(uint32_t);
    void (*ClearColor)(float, float, float, float);
    void (*Clear)(uint32_t);
    void (*ReadPixels)(int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, void*);
    void (*Finish)();
};

// The entry points of the current context; null when there is none or one
// is missing.
const HostGL* CurrentHostGL();

}  // namespace veyrahost
