/*
 * Loads the plug-in through the Win32 module calls and finds the executable's directory.
 */
#include <windows.h>

#include "veyrahost/library.h"

namespace veyrahost {

const char* const kPluginFileName = "Veyra.dll";
const char* const kLibrarySuffix = ".dll";

bool LoadedLibrary::Open(const std::string& path, std::string* error) {
    m_Module = LoadLibraryA(path.c_str());
    if (m_Module == nullptr && error != nullptr) {
        *error = "LoadLibraryA failed, error " + std::to_string(GetLastError());
    }
    return m_Module != nullptr;
}

void* LoadedLibrary::Find(const char* name) const {
    if (m_Module == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_Module), name));
}

bool IsResidentByName(const std::string& fileName) {
    // This adds no reference to the module, so there is nothing to release.
    return GetModuleHandleA(fileName.c_str()) != nullptr;
}

std::string ExecutableDirectory() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A path that does not fit is cut and reported with the full buffer size, so that length
    // counts as a failure too.
    if (length == 0 || length >= sizeof path) return {};
    std::string file(path, length);
    // Either separator may come last, so both are searched for.
    const size_t separator = file.find_last_of("\\/");
    return separator == std::string::npos ? std::string{} : file.substr(0, separator);
}

}  // namespace veyrahost
