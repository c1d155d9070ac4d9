/*
 * Loads the plug-in through dlopen and finds the executable's directory through /proc.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "veyrahost/library.h"

namespace veyrahost {

const char* const kPluginFileName = "libVeyra.so";
const char* const kLibrarySuffix = ".so";

bool LoadedLibrary::Open(const std::string& path, std::string* error) {
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the plug-in's symbols from resolving those of libraries loaded later.
    m_Module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_Module == nullptr && error != nullptr) {
        const char* message = dlerror();
        *error = message != nullptr ? message : "dlopen failed";
    }
    return m_Module != nullptr;
}

void* LoadedLibrary::Find(const char* name) const {
    return m_Module == nullptr ? nullptr : dlsym(m_Module, name);
}

bool IsResidentByName(const std::string& fileName) {
    void* module = dlopen(fileName.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD loads nothing, but a hit still adds a reference, which must be given back.
    if (module != nullptr) dlclose(module);
    return module != nullptr;
}

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    // readlink adds no terminator, so the length is needed.
    std::string file(path, static_cast<size_t>(length));
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string{} : file.substr(0, slash);
}

}  // namespace veyrahost
