/*
 * Runs the plug-in's meshing provider until the simulated room is fully meshed, then totals the
 * result and writes it to a PLY file. RunMeshingDemo() finds the lifecycle record and the exports,
 * initializes the provider, sets bounds and batch size, and starts it. Each pass asks for the list
 * of blocks, fetches those that are new or changed, and carries the others over from the pass
 * before. The map of received meshes is the state that links the passes, and the final totals, the
 * confidence query and the file are all taken from it.
 */
#include "demo_meshing.h"

#include <cstdio>
#include <map>

#include "meshing/meshing_exports.h"
#include "plugin_export.h"
#include "simdevice/control.h"
#include "simdevice/meshing_control.h"
#include "veyrahost/host_meshing.h"

namespace {

using veyrahost::kMeshTopologyTriangles;
using veyrahost::LifecycleProvider;
using veyrahost::MeshId;
using veyrahost::MeshInfo;

// Passed to each lifecycle call in this demo, so that Initialize, Start and Shutdown refer to the
// same instance.
constexpr uint64_t kMeshingHandle = 0x3E;
// Ends the loop when the room never completes; a pass whose GetMeshInfos() fails counts towards it
// too.
constexpr int kMaxPasses = 200;

// RunMeshingDemo() uses these pointers without testing them, which holds because it returns early
// unless FindExports() filled in all five.
struct MeshingExports {
    decltype(&Veyra_MeshingSetBounds) setBounds;
    decltype(&Veyra_MeshingSetDensity) setDensity;
    decltype(&Veyra_MeshingSetBatchSize) setBatchSize;
    decltype(&Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers) registerHandlers;
    const float* (*acquireConfidence)(const MeshId*, uint32_t*);
};

// A plain function, since the export takes function pointers and has no place for captured state.
void OnStarted(uint64_t value) {
    std::printf("  started handler: %llu\n", static_cast<unsigned long long>(value));
}
void OnStopped() { std::printf("  stopped handler\n"); }

// The result points at the provider held by the host's registration, or is null when no
// registration has this id.
const LifecycleProvider* FindMeshingLifecycle(const veyrahost::HostSimulator& host) {
    for (const auto& registration : host.LifecycleRegistrations()) {
        if (registration.id == "MagicLeap-Mesh") return registration.provider;
    }
    return nullptr;
}

// Stops at the first export that is missing, leaving the later pointers as they were; the caller
// must not use the struct after a false result.
bool FindExports(const veyrahost::HostSimulator& host, MeshingExports* e) {
    return FIND_PLUGIN_EXPORT(host, Veyra_MeshingSetBounds, &e->setBounds) &&
           FIND_PLUGIN_EXPORT(host, Veyra_MeshingSetDensity, &e->setDensity) &&
           FIND_PLUGIN_EXPORT(host, Veyra_MeshingSetBatchSize, &e->setBatchSize) &&
           FIND_PLUGIN_EXPORT(host, Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers,
                              &e->registerHandlers) &&
           FIND_PLUGIN_EXPORT_AS(host, Veyra_MeshingAcquireConfidence, &e->acquireConfidence);
}

}  // namespace

void RunMeshingDemo(const veyrahost::HostSimulator& host, const std::string& plyPath) {
    std::printf("meshing:\n");
    const veyrahost::LifecycleProvider* lifecycle = FindMeshingLifecycle(host);
    MeshingExports exports{};
    if (lifecycle == nullptr || !FindExports(host, &exports)) {
        std::printf("  no meshing provider registered\n");
        return;
    }
    if (lifecycle->Initialize(kMeshingHandle, lifecycle->userData) != 0) {
        std::printf("  Initialize failed\n");
        return;
    }
    // Registered before Start, so that a started event raised during Start already has a handler.
    exports.registerHandlers(OnStarted, OnStopped);
    // The room, in the host's convention: 6 x 3 x 6 m around the floor's centre.
    const float centre[3] = {0.0f, 1.25f, 0.0f}, rotation[4] = {0, 0, 0, 1},
                extents[3] = {6.0f, 3.0f, 6.0f};
    // With a height of 3 m around y = 1.25 the box runs from -0.25 to 2.75, which leaves a margin
    // below the floor at 0.
    exports.setBounds(centre, rotation, extents);
    exports.setBatchSize(8);
    if (lifecycle->Start(kMeshingHandle, lifecycle->userData) != 0) {
        std::printf("  Start failed\n");
        // Initialize has already succeeded here, so a failed Start still has to be paired with
        // Shutdown.
        lifecycle->Shutdown(kMeshingHandle, lifecycle->userData);
        return;
    }
    exports.setDensity(1.0f);  // re-creates the client in the first idle pass

    veyrahost::MeshingClient client(host);
    std::map<veyrahost::MeshId, veyrahost::MeshOutput> received;
    veyrahost::MeshInfoOutput infos;
    int passes = 0;
    size_t acquired = 0;
    bool complete = false;
    while (passes < kMaxPasses && !complete) {
        ++passes;
        if (client.GetMeshInfos(&infos) != 0) {
            std::printf("  pass %d: GetMeshInfos failed\n", passes);
            continue;
        }
        // Built afresh in each pass: a block that the provider no longer reports is not copied
        // over and so drops out of `received`.
        std::map<veyrahost::MeshId, veyrahost::MeshOutput> kept;
        size_t changed = 0;
        for (const veyrahost::MeshInfo& info : infos.infos) {
            auto found = received.find(info.id);
            // Starts from the mesh received earlier, so an unchanged block keeps its geometry
            // without being acquired again.
            veyrahost::MeshOutput mesh =
                found != received.end() ? found->second : veyrahost::MeshOutput{};
            // A block seen for the first time is fetched even when its changed flag is 0, because
            // there is no earlier mesh to fall back on.
            if (info.changed != 0 || found == received.end()) {
                ++changed;
                // A failed acquire is left out of `acquired` but still counts as changed, so the
                // loop cannot finish on that pass. ReleaseMesh() is called in both cases.
                if (client.AcquireMesh(info.id, &mesh) == 0) ++acquired;
                client.ReleaseMesh(info.id);
            }
            kept[info.id] = std::move(mesh);
        }
        received = std::move(kept);
        std::printf("  pass %2d: %3zu blocks reported, %3zu changed (scan: %u of %u blocks seen)\n",
                    passes, infos.infos.size(), changed, sim_meshing_blocks_seen(),
                    sim_meshing_blocks_in_bounds());
        // Both conditions are needed. A pass without changes can occur while the scan is still
        // growing, and a finished scan can still have blocks whose meshes were fetched in this
        // very pass.
        complete = changed == 0 && sim_meshing_room_complete() != 0;
    }

    size_t vertices = 0, triangles = 0;
    std::vector<veyrahost::NamedMesh> meshes;
    for (const auto& [id, mesh] : received) {
        // Vertices arrive as three floats each and triangles as three indices each, so 300 floats
        // are 100 vertices. A mesh of another topology adds no triangles.
        vertices += mesh.vertices.size() / 3;
        triangles += mesh.topology == kMeshTopologyTriangles ? mesh.indices.size() / 3 : 0;
        // Stores a pointer into `received`, so the map must stay unchanged until the PLY file has
        // been written.
        meshes.push_back({id, &mesh});
    }
    std::printf("  blocks reported: %zu, meshes acquired: %zu\n", received.size(), acquired);
    std::printf("  vertices received: %zu, triangles received: %zu\n", vertices, triangles);
    if (complete) {
        std::printf("  passes until complete: %d\n", passes);
    } else {
        std::printf("  room not complete after %d passes\n", passes);
    }
    if (!received.empty()) {
        uint32_t count = 0;
        const veyrahost::MeshId first = received.begin()->first;
        // `count` starts at 0 and the pointer may be null; the print below reads the first value
        // only when both say there is one.
        const float* confidence = exports.acquireConfidence(&first, &count);
        std::printf("  confidence of the first block: %u values, first %.2f\n", count,
                    confidence != nullptr && count != 0 ? confidence[0] : 0.0f);
    }
    std::string error;
    if (veyrahost::WriteMeshesAsPly(plyPath, meshes, &error)) {
        std::printf("  room mesh written to %s\n", plyPath.c_str());
    } else {
        std::printf("  %s\n", error.c_str());
    }
    // Comes after the confidence query, which needs the provider running. The live counts printed
    // next show whether any requests or clients outlasted it.
    lifecycle->Shutdown(kMeshingHandle, lifecycle->userData);
    std::printf("  requests left after Shutdown: %u, clients: %u\n", sim_meshing_live_requests(),
                sim_meshing_live_clients());
}
