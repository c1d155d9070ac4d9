// The operating system as the plug-in sees it: one header, one implementation
// per OS (os_win32.cpp, os_posix.cpp). Nothing else in src/ includes an OS
// header.
//
// Threads: any. The current directory is process-wide; callers that change
// it serialise themselves (see library_loader.cpp).
#pragma once

#include <string>

namespace veyra::platform::os {

using ModuleHandle = void*;

// printf format of a vendor library's file name from its base name.
extern const char* const kLibraryFileFormat;

// Loads a library by file name, searching the current directory first as the
// Windows loader does. Null on failure.
ModuleHandle LoadModule(const char* fileName);

// The address of an exported symbol, or null.
void* FindSymbol(ModuleHandle module, const char* name);

// The current directory; empty when it cannot be read.
std::string CurrentDirectory();

// Changes the current directory; false on failure.
bool ChangeDirectory(const char* path);

// The calling thread's current GL rendering context, or null.
void* CurrentGLContext();

// A GL entry point from the context's loader (wglGetProcAddress and its
// equivalent), or null.
void* GLProcAddress(const char* name);

// A GL entry point exported by the system GL library itself, or null.
void* GLLibrarySymbol(const char* name);

}  // namespace veyra::platform::os
