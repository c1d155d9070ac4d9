// Dynamic libraries as the engine loads its plug-ins: by file path, through
// the operating system's loader (dlopen, LoadLibraryA). One implementation
// per OS: library_posix.cpp, library_win32.cpp.
//
// Threads: any.
#pragma once

#include <string>

namespace veyrahost {

// File name of the plug-in and suffix of a vendor library on this OS.
extern const char* const kPluginFileName;
extern const char* const kLibrarySuffix;

// A library loaded by path. It stays loaded for the life of the process, as
// the engine keeps its plug-ins, so pointers taken from it never dangle.
class LoadedLibrary {
public:
    // False, with the loader's message in `error`, when the file cannot be
    // loaded.
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const { return m_Module != nullptr; }
    // The address of an export, or null.
    void* Find(const char* name) const;

private:
    void* m_Module = nullptr;
};

// Whether the loader would hand back an already loaded library for this
// bare file name, wherever the current directory points (Windows reuses a
// loaded module of the same base name; the vendor libraries on Linux carry
// no soname, so there the answer is no).
bool IsResidentByName(const std::string& fileName);

// The folder of the running executable; empty when it cannot be told.
std::string ExecutableDirectory();

// The plug-in next to the running executable.
std::string DefaultPluginPath();

}  // namespace veyrahost
