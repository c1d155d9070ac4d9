// Windows: a hidden window's pixel format and a wgl context on it.
#include "veyrahost/gl_context.h"

#include <windows.h>

namespace veyrahost {

namespace {

// Owns the window, its device context and the GL context. Windows lets only the creating thread
// destroy a window, so the object must die on the thread that ran TryCreate.
class WglContext : public GLContext {
public:
    WglContext(HWND window, HDC dc, HGLRC context)
        : m_Window(window), m_Dc(dc), m_Context(context) {}
    ~WglContext() override {
        // Undone in reverse order of creation: the context is released before it is deleted, and
        // the device context is given back while its window still exists.
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_Context);
        ReleaseDC(m_Window, m_Dc);
        DestroyWindow(m_Window);
    }

private:
    HWND m_Window;
    HDC m_Dc;
    HGLRC m_Context;
};

}  // namespace

std::unique_ptr<GLContext> GLContext::TryCreate(std::string* error) {
    const auto fail = [error](const char* why) {
        if (error != nullptr) *error = why;
        return nullptr;
    };
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VeyraHostGL";
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    // Created without WS_VISIBLE and not shown later; it is there to supply a device context.
    HWND window = CreateWindowA("VeyraHostGL", "", WS_OVERLAPPEDWINDOW, 0, 0, 16, 16, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) return fail("CreateWindow failed");
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    const int chosen = ChoosePixelFormat(dc, &format);
    HGLRC context = nullptr;
    // wglCreateContext needs the pixel format set first. A window's format can be set only once,
    // which a new window for each context allows for.
    if (chosen != 0 && SetPixelFormat(dc, chosen, &format)) context = wglCreateContext(dc);
    // A null context stands for any of three failures: no format chosen, format not set, or
    // context not created.
    if (context == nullptr || !wglMakeCurrent(dc, context)) {
        if (context != nullptr) wglDeleteContext(context);
        ReleaseDC(window, dc);
        DestroyWindow(window);
        return fail("no wgl context");
    }
    return std::make_unique<WglContext>(window, dc, context);
}

void* GLContext::ProcAddress(const char* name) {
    // wglGetProcAddress needs a current context and gives null for the GL 1.1 functions, which
    // opengl32.dll exports itself. So glGenFramebuffers comes from the first look-up and glClear
    // from the second.
    if (void* address = reinterpret_cast<void*>(wglGetProcAddress(name))) return address;
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("opengl32.dll"), name));
}

bool GLContext::IsCurrent() { return wglGetCurrentContext() != nullptr; }

}  // namespace veyrahost
