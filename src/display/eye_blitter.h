// Copies a host eye texture into one layer of the vendor's layered eye
// texture with a framebuffer blit. Its GL entry points are looked up by name
// when it is created, on the calling thread's current GL context.
//
// Threads: created, used and destroyed on the thread that owns that context
// (the host's graphics thread, or the legacy-graphics caller); not shared.
#pragma once

#include <cstdint>

namespace veyra::display {

// GL constants of the blit.
inline constexpr uint32_t kGLReadFramebuffer = 0x8CA8;
inline constexpr uint32_t kGLDrawFramebuffer = 0x8CA9;
inline constexpr uint32_t kGLColorAttachment0 = 0x8CE0;
inline constexpr uint32_t kGLColorBufferBit = 0x4000;
inline constexpr uint32_t kGLLinear = 0x2601;
inline constexpr uint32_t kGLFramebufferComplete = 0x8CD5;

// wglGetProcAddress, then the system GL library's export; null on failure.
void* LoadGLFunction(const char* name);
// The same over the two given look-ups: `library` only where `procAddress`
// yields null.
void* LoadGLFunction(const char* name, void* (*procAddress)(const char*),
                     void* (*library)(const char*));

class EyeBlitter {
public:
    // With a current GL context: loads the ten entry points and generates
    // the read and draw framebuffers. Without one it loads nothing, makes no
    // GL call, and refuses every blit.
    EyeBlitter();
    // The same with a given context, entry-point lookup and query of the
    // calling thread's current context (null: the platform's).
    using GLLoader = void* (*)(const char* name);
    using ContextQuery = void* (*)();
    EyeBlitter(void* context, GLLoader load, ContextQuery current = nullptr);
    // Deletes both framebuffers when they were generated and the creating
    // context is still current; otherwise makes no GL call.
    virtual ~EyeBlitter();
    EyeBlitter(const EyeBlitter&) = delete;
    EyeBlitter& operator=(const EyeBlitter&) = delete;

    // Every entry point a blit calls was found, both framebuffers exist, and
    // the creating context is current on the calling thread: the entry points
    // and framebuffer names are only good there.
    bool CanBlit() const;

    // Copies `width` x `height` from texture `source` (level 0) into layer
    // `layer` of texture `target` (level 0). False, with a logged reason
    // for an incomplete framebuffer, when the copy could not be made.
    bool Blit(uint32_t source, uint32_t target, uint32_t layer, uint32_t width, uint32_t height);

    // True when `target`'s framebuffer is complete; else logs the status.
    bool CheckFramebuffer(uint32_t target);

private:
    using BindFramebufferFn = void (*)(uint32_t target, uint32_t framebuffer);
    using BindTextureFn = void (*)(uint32_t target, uint32_t texture);
    using BlitFramebufferFn = void (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                       int32_t, int32_t, uint32_t mask, uint32_t filter);
    using CheckFramebufferStatusFn = uint32_t (*)(uint32_t target);
    using DeleteFramebuffersFn = void (*)(int32_t count, const uint32_t* framebuffers);
    using FramebufferTextureFn = void (*)(uint32_t target, uint32_t attachment, uint32_t texture,
                                          int32_t level);
    using FramebufferTextureLayerFn = void (*)(uint32_t target, uint32_t attachment,
                                               uint32_t texture, int32_t level, int32_t layer);
    using GenFramebuffersFn = void (*)(int32_t count, uint32_t* framebuffers);
    using GetTexLevelParameterfvFn = void (*)(uint32_t, int32_t, uint32_t, float*);
    using GetTexLevelParameterivFn = void (*)(uint32_t, int32_t, uint32_t, int32_t*);

    BindFramebufferFn m_BindFramebuffer = nullptr;
    BindTextureFn m_BindTexture = nullptr;
    BlitFramebufferFn m_BlitFramebuffer = nullptr;
    CheckFramebufferStatusFn m_CheckFramebufferStatus = nullptr;
    DeleteFramebuffersFn m_DeleteFramebuffers = nullptr;
    FramebufferTextureFn m_FramebufferTexture = nullptr;
    FramebufferTextureLayerFn m_FramebufferTextureLayer = nullptr;
    GenFramebuffersFn m_GenFramebuffers = nullptr;
    GetTexLevelParameterfvFn m_GetTexLevelParameterfv = nullptr;  // never called
    GetTexLevelParameterivFn m_GetTexLevelParameteriv = nullptr;  // never called
    uint32_t m_DrawFramebuffer = 0;
    uint32_t m_ReadFramebuffer = 0;

    void* m_Context = nullptr;  // the GL context current at creation
    ContextQuery m_CurrentContext = nullptr;
    bool m_Generated = false;
};

}  // namespace veyra::display
