// Win32: the real loader and wgl.
#include "platform/os.h"

#include <windows.h>

namespace veyra::platform::os {

const char* const kLibraryFileFormat = "%s.dll";

ModuleHandle LoadModule(const char* fileName) { return LoadLibraryA(fileName); }

void* FindSymbol(ModuleHandle module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

std::string CurrentDirectory() {
    DWORD length = GetCurrentDirectoryA(0, nullptr);  // includes the terminator
    if (length == 0) return {};
    std::string directory(length, '\0');
    DWORD written = GetCurrentDirectoryA(length, directory.data());
    if (written == 0 || written >= length) return {};
    directory.resize(written);
    return directory;
}

bool ChangeDirectory(const char* path) { return SetCurrentDirectoryA(path) != 0; }

void* CurrentGLContext() { return wglGetCurrentContext(); }

void* GLProcAddress(const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); }

void* GLLibrarySymbol(const char* name) {
    HMODULE gl = GetModuleHandleA("OpenGL32.dll");
    return gl == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(gl, name));
}

}  // namespace veyra::platform::os
