/*
 * Copies a host eye texture into one layer of the frame's colour texture through two framebuffers
 * it owns. Construction looks up the GL entry points and generates the framebuffers in the context
 * current at that moment; blitting and deletion then go ahead only while that same context is
 * current. A missing context or required entry point makes Blit return false before any GL call.
 */
#include "display/eye_blitter.h"

#include "core/host.h"
#include "platform/os.h"

namespace veyra::display {

void* LoadGLFunction(const char* name) {
    return LoadGLFunction(name, platform::os::GLProcAddress, platform::os::GLLibrarySymbol);
}

void* LoadGLFunction(const char* name, void* (*procAddress)(const char*),
                     void* (*library)(const char*)) {
    // The address lookup may not know a name that the GL library itself exports, so the library is
    // asked second; null comes back only if neither has it.
    if (void* address = procAddress(name)) return address;
    return library(name);
}

namespace {

template <typename Fn>
void LoadEntry(Fn& entry, EyeBlitter::GLLoader load, const char* name) {
    entry = reinterpret_cast<Fn>(load(name));
}

}  // namespace

EyeBlitter::EyeBlitter() : EyeBlitter(platform::os::CurrentGLContext(), LoadGLFunction) {}

// `load` and `current` can be replaced; a null `current` falls back to the platform's query.
// `context` has to be the one current now, since the framebuffers are generated in it.
EyeBlitter::EyeBlitter(void* context, GLLoader load, ContextQuery current)
    : m_Context(context),
      m_CurrentContext(current != nullptr ? current : platform::os::CurrentGLContext) {
    if (m_Context == nullptr) {
        Log(kLogWarning, "[ML] no current GL context: eye texture blits are disabled\n");
        return;
    }
    LoadEntry(m_BindFramebuffer, load, "glBindFramebuffer");
    LoadEntry(m_BindTexture, load, "glBindTexture");
    LoadEntry(m_BlitFramebuffer, load, "glBlitFramebuffer");
    LoadEntry(m_CheckFramebufferStatus, load, "glCheckFramebufferStatus");
    LoadEntry(m_DeleteFramebuffers, load, "glDeleteFramebuffers");
    LoadEntry(m_FramebufferTexture, load, "glFramebufferTexture");
    LoadEntry(m_FramebufferTextureLayer, load, "glFramebufferTextureLayer");
    LoadEntry(m_GenFramebuffers, load, "glGenFramebuffers");
    LoadEntry(m_GetTexLevelParameterfv, load, "glGetTexLevelParamaeterfv");  // misspelt on purpose
    LoadEntry(m_GetTexLevelParameteriv, load, "glGetTexLevelParameteriv");
    // Without the generator there are no framebuffer names, so m_Generated stays unset and CanBlit
    // refuses from then on.
    if (m_GenFramebuffers == nullptr) return;
    m_GenFramebuffers(1, &m_ReadFramebuffer);
    m_GenFramebuffers(1, &m_DrawFramebuffer);
    m_Generated = true;
}

EyeBlitter::~EyeBlitter() {
    // Framebuffer names belong to their context: with another one current
    // (or none) deleting would hit the wrong objects, and the creating
    // context frees them when it goes.
    if (!m_Generated || m_DeleteFramebuffers == nullptr) return;
    if (m_CurrentContext() != m_Context) return;
    m_DeleteFramebuffers(1, &m_ReadFramebuffer);
    m_DeleteFramebuffers(1, &m_DrawFramebuffer);
}

bool EyeBlitter::CanBlit() const {
    // The context is compared on each call because the thread's current context can change after
    // construction. glDeleteFramebuffers is not required here: only the destructor needs it.
    return m_Generated && m_BindFramebuffer != nullptr && m_BlitFramebuffer != nullptr &&
           m_CheckFramebufferStatus != nullptr && m_FramebufferTexture != nullptr &&
           m_FramebufferTextureLayer != nullptr && m_CurrentContext() == m_Context;
}

bool EyeBlitter::Blit(uint32_t source, uint32_t target, uint32_t layer, uint32_t width,
                      uint32_t height) {
    if (!CanBlit()) return false;
    m_BindFramebuffer(kGLReadFramebuffer, m_ReadFramebuffer);
    m_BindFramebuffer(kGLDrawFramebuffer, m_DrawFramebuffer);
    // Attached anew for each blit, as source, target and layer may differ from the last: eye 1 of
    // a frame goes to layer 1.
    m_FramebufferTexture(kGLReadFramebuffer, kGLColorAttachment0, source, 0);
    m_FramebufferTextureLayer(kGLDrawFramebuffer, kGLColorAttachment0, target, 0,
                              static_cast<int32_t>(layer));
    // On failure both framebuffers stay bound.
    if (!CheckFramebuffer(kGLReadFramebuffer)) {
        Log(kLogError, "[ML] blit failed: read framebuffer invalid\n");
        return false;
    }
    if (!CheckFramebuffer(kGLDrawFramebuffer)) {
        Log(kLogError, "[ML] blit failed: draw framebuffer invalid\n");
        return false;
    }
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    // Source and target rectangles are equal, so pixels are copied one to one, starting from the
    // corner at 0, 0.
    m_BlitFramebuffer(0, 0, w, h, 0, 0, w, h, kGLColorBufferBit, kGLLinear);
    // Binding 0 selects the default framebuffer, not whatever was bound before the call.
    m_BindFramebuffer(kGLReadFramebuffer, 0);
    m_BindFramebuffer(kGLDrawFramebuffer, 0);
    return true;
}

bool EyeBlitter::CheckFramebuffer(uint32_t target) {
    if (m_CheckFramebufferStatus == nullptr) return false;
    const uint32_t status = m_CheckFramebufferStatus(target);
    // Names the reason in the log; a status outside the list, including the 0 that GL returns when
    // the check itself fails, is logged in hex.
    switch (status) {
        case kGLFramebufferComplete: return true;
        case 0x8219: Log(kLogError, "[ML] GL_FRAMEBUFFER_UNDEFINED\n"); break;
        case 0x8CD6: Log(kLogError, "[ML] GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n"); break;
        case 0x8CD7: Log(kLogError, "[ML] GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT\n"); break;
        case 0x8CDB: Log(kLogError, "[ML] GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER\n"); break;
        case 0x8CDC: Log(kLogError, "[ML] GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER\n"); break;
        case 0x8CDD: Log(kLogError, "[ML] GL_FRAMEBUFFER_UNSUPPORTED\n"); break;
        case 0x8D56: Log(kLogError, "[ML] GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE\n"); break;
        case 0x8DA8: Log(kLogError, "[ML] GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS_EXT\n"); break;
        default: Log(kLogError, "[ML] unexpected framebuffer error: %x\n", status); break;
    }
    return false;
}

}  // namespace veyra::display
