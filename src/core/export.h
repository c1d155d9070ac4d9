// Marks the plug-in's exported C functions; the one place that knows how each
// platform exports. The list of exported names is exports.txt: the build turns
// it into the Linux version script and the Windows module definition. Each
// export is declared once, in its subsystem's export header (*_exports.h),
// which the defining file includes.
#pragma once

#if defined(_WIN32)
#define VEYRA_EXPORT extern "C"
#else
#define VEYRA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Exports `name` as another name of `target`, a function defined in the same
// file. The alias takes the target's type and attributes, so a declaration of
// `name` with another type fails to compile.
#define VEYRA_EXPORT_ALIAS(target, name) \
    VEYRA_EXPORT decltype(target) name __attribute__((alias(#target), copy(target)))
