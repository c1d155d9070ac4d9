/*
 * Fills a table of GL functions by name and hands it to callers whose thread has a current
 * context. The table is all or nothing: one missing function makes the result null, so holders of
 * a table need not test single entries.
 */
#include "host_gl.h"

#include "veyrahost/gl_context.h"

namespace veyrahost {

namespace {

template <typename Fn>
bool Load(Fn& entry, const char* name) {
    // The type comes from the HostGL member, so a wrong signature there is not caught by the
    // compiler.
    entry = reinterpret_cast<Fn>(GLContext::ProcAddress(name));
    return entry != nullptr;
}

bool LoadAll(HostGL& gl) {
    bool ok = true;
    // Unlike &&, &= does not short-circuit, so the remaining look-ups still run after a miss.
    ok &= Load(gl.GenTextures, "glGenTextures");
    ok &= Load(gl.DeleteTextures, "glDeleteTextures");
    ok &= Load(gl.BindTexture, "glBindTexture");
    ok &= Load(gl.TexParameteri, "glTexParameteri");
    ok &= Load(gl.TexImage2D, "glTexImage2D");
    ok &= Load(gl.TexImage3D, "glTexImage3D");
    ok &= Load(gl.GenFramebuffers, "glGenFramebuffers");
    ok &= Load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    ok &= Load(gl.BindFramebuffer, "glBindFramebuffer");
    ok &= Load(gl.FramebufferTexture2D, "glFramebufferTexture2D");
    ok &= Load(gl.FramebufferTextureLayer, "glFramebufferTextureLayer");
    ok &= Load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
    ok &= Load(gl.Viewport, "glViewport");
    ok &= Load(gl.Scissor, "glScissor");
    ok &= Load(gl.Enable, "glEnable");
    ok &= Load(gl.Disable, "glDisable");
    ok &= Load(gl.ClearColor, "glClearColor");
    ok &= Load(gl.Clear, "glClear");
    ok &= Load(gl.ReadPixels, "glReadPixels");
    ok &= Load(gl.Finish, "glFinish");
    return ok;
}

}  // namespace

const HostGL* CurrentHostGL() {
    // Entry points of one driver: looked up once, handed out while a
    // context is current.
    if (!GLContext::IsCurrent()) return nullptr;
    static HostGL gl{};
    // The first outcome is kept, failure included. That is why the context check comes first: a
    // look-up without a context could fail and leave the table unavailable for good.
    static const bool loaded = LoadAll(gl);
    return loaded ? &gl : nullptr;
}

}  // namespace veyrahost
