// The recording platform's target: the copy of the library of the same name
// in the folder being recorded, "recorded_<name>" in the core's target
// folder (a name of its own: the Windows loader hands back a loaded library
// of the same name to a load by name, as the plug-in's are), loaded by its
// full path on the first call and never unloaded, as the plug-in never
// unloads its own.
#include <atomic>
#include <string>

#include "platform_thunks.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace veyratrace::platform {

namespace {

#if defined(_WIN32)
constexpr const char* kSuffix = ".dll";

void* OpenLibrary(const std::string& path) {
    HMODULE self = nullptr;
    GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCSTR>(&OpenLibrary), &self);
    HMODULE target = LoadLibraryA(path.c_str());
    // A loader that hands back a module of the same name would loop the
    // calls back into this one.
    return target == self ? nullptr : reinterpret_cast<void*>(target);
}

void* FindFunction(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
#else
constexpr const char* kSuffix = ".so";

void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* FindFunction(void* library, const char* name) { return dlsym(library, name); }
#endif

void* OpenTarget() {
    char folder[4096];
    veyratrace_record_target(folder, sizeof folder);
    return OpenLibrary(std::string(folder) + "/recorded_" + VT_LIBRARY_NAME + kSuffix);
}

enum : uint8_t { kUnresolved, kFound, kMissing };

std::atomic<void*> g_Functions[kPlatformFunctionCount];
std::atomic<uint8_t> g_Resolution[kPlatformFunctionCount];

}  // namespace

void* TargetFunction(uint32_t function, const char* name) {
    if (function >= kPlatformFunctionCount) return nullptr;
    const uint8_t resolution = g_Resolution[function].load(std::memory_order_acquire);
    if (resolution == kFound) return g_Functions[function].load(std::memory_order_relaxed);
    if (resolution == kMissing) return nullptr;
    static void* const library = OpenTarget();
    void* address = library != nullptr ? FindFunction(library, name) : nullptr;
    if (address == nullptr) {
        uint8_t expected = kUnresolved;
        if (g_Resolution[function].compare_exchange_strong(expected, kMissing)) {
            veyratrace_platform_missing(name);
        }
        return nullptr;
    }
    g_Functions[function].store(address, std::memory_order_relaxed);
    g_Resolution[function].store(kFound, std::memory_order_release);
    return address;
}

}  // namespace veyratrace::platform
