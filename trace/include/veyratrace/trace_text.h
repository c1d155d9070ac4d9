// A host trace line's text as a trace keeps it, formatted again from the
// plug-in's format and arguments so that it reads the same whichever build
// and C library wrote it: an address (%p), different in every run and
// written otherwise by each C library, becomes "<address>"; a long integer
// (%ld, %lu, %lx ...), 32 bits wide on Windows and 64 on Linux, shows its
// low 32 bits, as the Windows build prints it.
//
// Threads: a pure function.
#pragma once

#include <cstdarg>
#include <string>

namespace veyratrace {

std::string PortableTraceText(const char* format, va_list args);

}  // namespace veyratrace
