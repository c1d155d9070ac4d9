/*
 * Loads a vendor library by making the vendor folder current while the loader searches, then looks
 * up functions in the module. A null module may be passed on to FindPlatformSymbol, which returns
 * null without a second log line.
 */
#include "platform/library_loader.h"

#include <mutex>
#include <string>

#include "core/host.h"
#include "platform/format.h"

namespace veyra::platform {

namespace {

// The current directory is process-wide state.
std::mutex g_DirectoryMutex;

}  // namespace

os::ModuleHandle LoadPlatformLibrary(const char* name) {
    // Held until return, so no other load can change the directory between the switch and the
    // search in LoadModule.
    std::lock_guard<std::mutex> guard(g_DirectoryMutex);
    const std::string previous = os::CurrentDirectory();
    os::ChangeDirectory(kPlatformLibraryFolder);  // a missing folder leaves the usual search

    const std::string fileName = Format(os::kLibraryFileFormat, name);
    os::ModuleHandle module = os::LoadModule(fileName.c_str());
    if (module == nullptr) Log(kLogError, "[ML] Unable to load %s\n", name);

    if (!previous.empty()) os::ChangeDirectory(previous.c_str());
    return module;
}

void* FindPlatformSymbol(os::ModuleHandle module, const char* name) {
    if (module == nullptr) return nullptr;
    void* address = os::FindSymbol(module, name);
    if (address == nullptr) {
        Log(kLogUnresolvedSymbol, "[Magic Leap] Unable to resolve symbol \"%s\" (%p)\n", name,
            module);
    }
    return address;
}

}  // namespace veyra::platform
