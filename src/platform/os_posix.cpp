// POSIX stand-in for the Windows loader and wgl: dlopen/dlsym, getcwd/chdir,
// and EGL, which is opened on first use so that the plug-in does not depend on
// it.
#include "platform/os.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace veyra::platform::os {

const char* const kLibraryFileFormat = "%s.so";

ModuleHandle LoadModule(const char* fileName) {
    // dlopen never searches the current directory for a bare name, so look
    // there first, as LoadLibraryA does. The absolute path matters: dlopen
    // takes a relative path it has seen before for the library it loaded then,
    // even from another directory.
    char local[PATH_MAX];
    if (realpath(fileName, local) != nullptr) {
        if (void* module = dlopen(local, RTLD_NOW | RTLD_LOCAL)) return module;
    }
    return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

void* FindSymbol(ModuleHandle module, const char* name) {
    return module == nullptr ? nullptr : dlsym(module, name);
}

std::string CurrentDirectory() {
    std::string directory(PATH_MAX, '\0');
    while (getcwd(directory.data(), directory.size()) == nullptr) {
        if (errno != ERANGE) return {};
        directory.resize(directory.size() * 2);
    }
    directory.resize(std::char_traits<char>::length(directory.c_str()));
    return directory;
}

bool ChangeDirectory(const char* path) { return chdir(path) == 0; }

namespace {

void* Egl() {
    static void* const egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    return egl;
}

template <typename Fn>
Fn EglEntry(const char* name) {
    void* egl = Egl();
    return egl == nullptr ? nullptr : reinterpret_cast<Fn>(dlsym(egl, name));
}

}  // namespace

void* CurrentGLContext() {
    using GetCurrentContext = void* (*)();
    static const auto getCurrentContext = EglEntry<GetCurrentContext>("eglGetCurrentContext");
    return getCurrentContext == nullptr ? nullptr : getCurrentContext();
}

void* GLProcAddress(const char* name) {
    using GetProcAddress = void* (*)(const char*);
    static const auto getProcAddress = EglEntry<GetProcAddress>("eglGetProcAddress");
    return getProcAddress == nullptr ? nullptr : getProcAddress(name);
}

void* GLLibrarySymbol(const char* name) {
    // The GL library the process already has, as GetModuleHandleA finds a
    // loaded opengl32.
    for (const char* library : {"libGL.so.1", "libOpenGL.so.0", "libGLESv2.so.2"}) {
        if (void* gl = dlopen(library, RTLD_NOW | RTLD_NOLOAD)) {
            void* symbol = dlsym(gl, name);
            dlclose(gl);
            if (symbol != nullptr) return symbol;
        }
    }
    return nullptr;
}

}  // namespace veyra::platform::os
