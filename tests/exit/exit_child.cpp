// A host that ends with the plug-in's long-lived holders on, as an engine
// may: it loads the plug-in through the host simulator, turns on the holders
// named on its command line, checks that each is on, and then returns from
// main or calls exit, without any Shutdown or release. The plug-in's
// process-wide objects are then torn down by the exiting process.
//
// It does not link the simulator's core: the core then comes in with the
// platform libraries, after the plug-in, as a real platform library would,
// and is torn down before the plug-in's objects.
//
// veyra_exit_child return|exit eye|gestures|perception|meshing|images...
// Exit status 0 when every holder was on, 2 when one was not, 3 on a bad
// command line, 4 when the plug-in did not load.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "veyrahost/boundary/image_tracking_records.h"
#include "veyrahost/host_meshing.h"
#include "veyrahost/host_simulator.h"

namespace {

// What the holders keep, reachable to the end as an engine's own objects
// would be. Nothing reads the perception holder again: volatile keeps the
// store, so that a leak checker still finds it.
void* volatile g_PerceptionHolder = nullptr;
void* g_ImageTracker = nullptr;
void* g_ImageDatabase = nullptr;
veyrahost::MeshingClient* g_MeshingClient = nullptr;
const std::vector<uint8_t> kPixels(8 * 8 * 4, 0x40);

template <typename Function>
Function Export(const veyrahost::HostSimulator& host, const char* name) {
    return reinterpret_cast<Function>(host.FindExport(name));
}

bool HoldEyeTracker(veyrahost::HostSimulator& host) {
    Export<void (*)(uint8_t)>(host, "Veyra_InputSetEyeTrackerActive")(1);
    return Export<uint8_t (*)()>(host, "Veyra_InputGetEyeTrackerActive")() == 1;
}

bool HoldGestures(veyrahost::HostSimulator& host) {
    Export<void (*)()>(host, "Veyra_GesturesStart")();
    Export<void (*)(uint8_t)>(host, "Veyra_GesturesSetControllerGesturesEnabled")(1);
    Export<void (*)(uint8_t)>(host, "Veyra_GesturesSetHandGesturesEnabled")(1);
    return Export<uint8_t (*)()>(host, "Veyra_GesturesIsControllerGesturesEnabled")() == 1 &&
           Export<uint8_t (*)()>(host, "Veyra_GesturesIsHandGesturesEnabled")() == 1;
}

bool HoldPerception(veyrahost::HostSimulator& host) {
    g_PerceptionHolder = Export<void* (*)()>(host, "Veyra_RetainPerceptionStack")();
    return g_PerceptionHolder != nullptr;
}

// Initialize and Start, then one pass: it sends a mesh information request,
// which the device answers only some passes later.
bool HoldMeshRequest(veyrahost::HostSimulator& host) {
    const veyrahost::LifecycleProvider* lifecycle = nullptr;
    for (const auto& registration : host.LifecycleRegistrations()) {
        if (registration.id == "MagicLeap-Mesh") lifecycle = registration.provider;
    }
    if (lifecycle == nullptr || lifecycle->Initialize(0x3E, lifecycle->userData) != 0 ||
        lifecycle->Start(0x3E, lifecycle->userData) != 0) {
        return false;
    }
    g_MeshingClient = new veyrahost::MeshingClient(host);
    const float centre[3] = {0, 1.25f, 0}, rotation[4] = {0, 0, 0, 1}, extents[3] = {6, 3, 6};
    Export<void (*)(const float*, const float*, const float*)>(host, "Veyra_MeshingSetBounds")(
        centre, rotation, extents);
    veyrahost::MeshInfoOutput infos;
    return g_MeshingClient->Found() && g_MeshingClient->GetMeshInfos(&infos) == 0;
}

bool HoldImageTracker(veyrahost::HostSimulator& host) {
    g_ImageTracker = Export<void* (*)()>(host, "Veyra_ImageTracking_Construct")();
    g_ImageDatabase = Export<void* (*)()>(host, "Veyra_ImageDatabase_Construct")();
    if (g_ImageTracker == nullptr || g_ImageDatabase == nullptr ||
        Export<uint8_t (*)(void*)>(
            host, "Veyra_ImageTracking_TryCreateNativeTracker")(g_ImageTracker) != 1) {
        return false;
    }
    const auto addImage =
        Export<uint8_t (*)(void*, void*, const veyrahost::ReferenceImageRecord*, const void*,
                           uint32_t, uint32_t, const char*)>(host, "Veyra_ImageDatabase_AddImage");
    for (uint64_t n = 0; n < 2; ++n) {
        veyrahost::ReferenceImageRecord record{};
        record.sourceImageGuid[0] = static_cast<uint8_t>(n + 1);
        record.textureGuid[0] = static_cast<uint8_t>(n + 1);
        record.size[0] = record.size[1] = 0.25f;
        const std::string name = "exit image " + std::to_string(n);
        if (addImage(g_ImageDatabase, g_ImageTracker, &record, kPixels.data(), 8, 8,
                     name.c_str()) != 1) {
            return false;
        }
    }
    Export<void (*)(void*, void*)>(host, "Veyra_ImageTracking_SetDatabase")(g_ImageTracker,
                                                                            g_ImageDatabase);
    return true;
}

struct Holder {
    const char* name;
    bool (*hold)(veyrahost::HostSimulator&);
};

constexpr Holder kHolders[] = {
    {"eye", HoldEyeTracker},      {"gestures", HoldGestures},   {"perception", HoldPerception},
    {"meshing", HoldMeshRequest}, {"images", HoldImageTracker},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "return") != 0 && std::strcmp(argv[1], "exit") != 0)) {
        std::fprintf(stderr, "usage: %s return|exit holder...\n", argv[0]);
        return 3;
    }
    const bool callExit = std::strcmp(argv[1], "exit") == 0;
    veyrahost::HostSimulator host;
    std::string error;
    if (!host.LoadPlugin(veyrahost::DefaultPluginPath(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 4;
    }
    for (int i = 2; i < argc; ++i) {
        const Holder* holder = nullptr;
        for (const Holder& known : kHolders) {
            if (std::strcmp(known.name, argv[i]) == 0) holder = &known;
        }
        if (holder == nullptr) {
            std::fprintf(stderr, "unknown holder %s\n", argv[i]);
            return 3;
        }
        if (!holder->hold(host)) {
            std::fprintf(stderr, "holder %s is not on\n", argv[i]);
            return 2;
        }
        std::printf("holding %s\n", argv[i]);
    }
    std::fflush(stdout);
    if (callExit) std::exit(0);
    return 0;
}
