// An OpenGL context of the host's own, for its graphics thread: headless EGL
// on Mesa's surfaceless platform (Linux), a hidden window's wgl context
// (Windows). The GL entry points of the host are looked up through it.
//
// Threads: create, make current and destroy on the thread that renders with
// it (GraphicsThread does).
#pragma once

#include <memory>
#include <string>

namespace veyrahost {

class GLContext {
public:
    // A new context, current on the calling thread; null with the reason in
    // `error` when the platform offers none.
    static std::unique_ptr<GLContext> TryCreate(std::string* error);
    virtual ~GLContext() = default;

    // The entry point `name` of the current context, or null.
    static void* ProcAddress(const char* name);
    // Whether the calling thread has a current context.
    static bool IsCurrent();
};

}  // namespace veyrahost
