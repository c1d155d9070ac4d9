// The fuzz host's registry, trace and graphics interfaces, and the plug-in's
// load. The trace formats every line, so that a format whose arguments do not
// match it is read as printf would read it; VEYRA_FUZZ_TRACE=1 prints the
// lines.
#include "fuzz_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/entry/plugin_exports.h"
#include "fuzz_host_tables.h"
#include "fuzz_input.h"

namespace fuzzhost {
namespace {

uint32_t g_Renderer = kOpenGLRenderer;

// The variable is looked up once, at the first call, and its mere presence counts:
// VEYRA_FUZZ_TRACE=0 turns tracing on too.
bool Tracing() {
    static const bool tracing = std::getenv("VEYRA_FUZZ_TRACE") != nullptr;
    return tracing;
}

void Trace(int32_t level, const char* format, ...) {
    FUZZ_CHECK(format != nullptr, "a trace line without a format");
    char text[4096];
    va_list args;
    va_start(args, format);
    // A line longer than the buffer is cut to 4095 characters and the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (Tracing()) std::fprintf(stderr, "trace %d: %s\n", level, text);
}

HostTrace g_Trace{Trace};
HostGraphics g_Graphics{[] { return g_Renderer; }};

bool Is(HostGuid id, HostGuid expected) {
    return id.first == expected.first && id.second == expected.second;
}

void* GetInterface(HostGuid id) {
    if (Is(id, kHostTraceGuid)) return &g_Trace;
    if (Is(id, kHostGraphicsGuid)) return &g_Graphics;
    if (Is(id, kHostDisplayGuid)) return DisplayTable();
    if (Is(id, kHostInputGuid)) return InputTable();
    if (Is(id, kHostMeshingGuid)) return MeshingTable();
    return nullptr;
}

HostInterfaces g_Registry{GetInterface};

}  // namespace

void Note(const char* format, ...) {
    if (!Tracing()) return;
    std::fputs("host: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// OneIn(16) holds when the byte modulo 16 is 15: 0x1F gives 1, 0x20 gives 0. Used-up input reads
// as 0 and so as success.
int32_t Status() { return ::Input().OneIn(16) ? 1 : 0; }

void Reset() {
    // A function-local static is initialised once per process, so only the first Reset loads the
    // plug-in. The load must register all three records before it returns, as the check follows at
    // once. It also has to precede the resets below, which clear per-run state but keep those
    // records.
    static const bool loaded = [] {
        ZylkoPluginLoad(&g_Registry);
        FUZZ_CHECK(
            DisplayRecord() != nullptr && InputRecord() != nullptr && MeshingRecord() != nullptr,
            "the plug-in registered fewer than three subsystems");
        return true;
    }();
    (void)loaded;
    g_Renderer = kOpenGLRenderer;
    ResetDisplay();
    ResetInput();
    ResetMeshing();
}

void SetRenderer(uint32_t renderer) { g_Renderer = renderer; }

// Lifecycle holds a reference to the record variable, not a copy of the pointer, so each call goes
// to the record registered at that moment. Reset must have run before its methods are called;
// until then the record is null.
Lifecycle DisplayLifecycle() { return Lifecycle(DisplayRecord()); }
Lifecycle InputLifecycle() { return Lifecycle(InputRecord()); }
Lifecycle MeshingLifecycle() { return Lifecycle(MeshingRecord()); }

}  // namespace fuzzhost
