// Loading vendor libraries from the fixed vendor folder and resolving their
// functions.
//
// Threads: any. The directory change of LoadPlatformLibrary is serialised
// process-wide, so concurrent loads never interleave their changes.
#pragma once

#include "platform/os.h"

namespace veyra::platform {

// Folder of the vendor libraries, relative to the current directory.
inline constexpr const char* kPlatformLibraryFolder = "Assets/Plugins/Lumin/Editor/x64";

// Loads the vendor library `name` (base name) from the vendor folder; the
// current directory is restored afterwards in every case. Null on failure,
// with a level-0 log line.
os::ModuleHandle LoadPlatformLibrary(const char* name);

// The address of `name` in `module`, or null (with a level-5 log line when
// the module is loaded but lacks the function).
void* FindPlatformSymbol(os::ModuleHandle module, const char* name);

// Writes the address of `name` into `entry` when the module has it; an entry
// that cannot be resolved keeps what it held (its fallback). True when found.
template <typename Fn>
bool ResolveSymbol(os::ModuleHandle module, Fn& entry, const char* name) {
    void* address = FindPlatformSymbol(module, name);
    if (address == nullptr) return false;
    entry = reinterpret_cast<Fn>(address);
    return true;
}

}  // namespace veyra::platform
