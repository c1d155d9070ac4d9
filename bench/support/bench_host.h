// The host and vendor stand-ins the benchmarks drive the plug-in through: a
// host registry with trace, graphics and display interfaces, GL entry points
// that accept every call, and a meshing vendor and host that hand out a fixed
// set of blocks on every pass. Nothing here allocates once set up, so a
// frame's allocations are the plug-in's own.
//
// Every function the plug-in reaches lives in namespace bench_host, so that
// an instruction count can leave this side out by name (scripts/bench).
//
// Threads: the benchmark's thread; the trace counts lines atomically.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/host_interfaces.h"
#include "core/host_meshing_records.h"
#include "meshing/meshing_vendor_records.h"
#include "platform/api_tables.h"

namespace bench_host {

// Installs the registry, graphics (renderer 17, OpenGL) and a counting
// trace as the plug-in's host interfaces while alive.
class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HostDisplay* Display();
    // Lines the plug-in logged since construction.
    uint64_t TraceLines() const;
    // The graphics-thread record the display registered last.
    GraphicsThreadProvider* Registered() const;
};

// GL entry points for the eye blitter: every call accepted, framebuffers
// complete.
void* LoadGL(const char* name);
void* CurrentContext();
void* Context();

// The meshing vendor: every info result lists `blocks` blocks as updated,
// every mesh result hands each requested block out with `vertices` vertices
// (positions, normals, confidence) and `indices` indices.
std::shared_ptr<veyra::platform::MeshingApi> MakeMeshingApi(uint32_t blocks, int32_t vertices,
                                                            uint16_t indices);
// Bytes of one block's arrays as the vendor hands them out.
size_t MeshBlockBytes();
// The host of the meshing passes: room for the report.
HostMeshing* MeshingHost();

}  // namespace bench_host
