// Marks the plug-in's exported C functions; the one place that knows how each
// platform exports. The list of exported names is exports.txt: the build turns
// it into the Linux version script and the Windows module definition.
#pragma once

#if defined(_WIN32)
#define VEYRA_EXPORT extern "C"
#else
#define VEYRA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Exports another name for a function defined in the same file.
#define VEYRA_EXPORT_ALIAS(target) VEYRA_EXPORT __attribute__((alias(#target)))
