// Linux: EGL on the surfaceless platform, a desktop GL 3.3 core context
// without a config or surface. libEGL is opened at run time, so that the host
// links no GL library and a machine without one only lacks the context.
#include "veyrahost/gl_context.h"

#include <dlfcn.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace veyrahost {

namespace {

void* Egl(const char* name) {
    // Opened once, on the first call from whichever thread comes first, and not closed, so entry
    // points stay valid. A failed open is kept too: later calls return null without another try.
    static void* const egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    return egl == nullptr ? nullptr : dlsym(egl, name);
}

template <typename Fn>
Fn EglEntry(const char* name) {
    return reinterpret_cast<Fn>(Egl(name));
}

// Owns the context but not the display, which stays initialised: EGL gives the same display for
// the same arguments, so another context may be using it. Destroy the object on the thread where
// the context is current.
class EglContext : public GLContext {
public:
    EglContext(EGLDisplay display, EGLContext context) : m_Display(display), m_Context(context) {}
    ~EglContext() override {
        // Releasing comes first because EGL only marks a context for deletion while it is still
        // current somewhere.
        EglEntry<PFNEGLMAKECURRENTPROC>("eglMakeCurrent")(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                                                          EGL_NO_CONTEXT);
        EglEntry<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext")(m_Display, m_Context);
    }

private:
    EGLDisplay m_Display;
    EGLContext m_Context;
};

}  // namespace

std::unique_ptr<GLContext> GLContext::TryCreate(std::string* error) {
    const auto fail = [error](const char* why) {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    const auto getProc = EglEntry<PFNEGLGETPROCADDRESSPROC>("eglGetProcAddress");
    if (getProc == nullptr) return fail("libEGL.so.1 not available");
    // An extension function, so it is asked of eglGetProcAddress rather than looked up as a
    // library symbol.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProc("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return fail("no eglGetPlatformDisplayEXT");
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY ||
        !EglEntry<PFNEGLINITIALIZEPROC>("eglInitialize")(display, &major, &minor)) {
        return fail("no surfaceless EGL display");
    }
    // The bound API is per-thread state and starts as OpenGL ES; without this call
    // eglCreateContext would not make a desktop GL context.
    if (!EglEntry<PFNEGLBINDAPIPROC>("eglBindAPI")(EGL_OPENGL_API))
        return fail("no desktop GL API");
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    // With no surface there is no default framebuffer, so drawing and reading back need a
    // framebuffer object.
    EGLContext context = EglEntry<PFNEGLCREATECONTEXTPROC>("eglCreateContext")(
        display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return fail("eglCreateContext failed");
    if (!EglEntry<PFNEGLMAKECURRENTPROC>("eglMakeCurrent")(display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                                                           context)) {
        // No EglContext owns the context yet, so this path has to destroy it itself.
        EglEntry<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext")(display, context);
        return fail("eglMakeCurrent failed");
    }
    return std::make_unique<EglContext>(display, context);
}

void* GLContext::ProcAddress(const char* name) {
    const auto getProc = EglEntry<PFNEGLGETPROCADDRESSPROC>("eglGetProcAddress");
    // A non-null result does not prove that the driver supports the function: EGL may return an
    // address for a name it does not know.
    return getProc == nullptr ? nullptr : reinterpret_cast<void*>(getProc(name));
}

bool GLContext::IsCurrent() {
    // EGL answers for the calling thread: after TryCreate this is true on the thread that ran it,
    // not on others.
    const auto current = EglEntry<PFNEGLGETCURRENTCONTEXTPROC>("eglGetCurrentContext");
    return current != nullptr && current() != EGL_NO_CONTEXT;
}

}  // namespace veyrahost
