// Win32: the real loader, wgl and the library's detach handler.
#include "platform/os.h"

#include <windows.h>

#include "platform/process_termination.h"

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

// Called by the C++ runtime's library entry before it destroys the
// process-wide objects. A process detach with a non-null reserved argument
// comes from process termination; FreeLibrary passes null.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved);  // the loader's entry
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved != nullptr) {
        veyra::platform::NoteProcessTerminating();
    }
    return TRUE;
}
