// Mesh info and mesh results: the meshing provider's lifecycle and pipeline
// passes as the host drives them, with the vendor's info and mesh results,
// their counts, ids, states, flags, arrays and index values from the input,
// and the scripting layer's settings calls in between. The host reads every
// report and every mesh it is handed in full.
#include <cstdint>
#include <vector>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "fuzz_run.h"
#include "meshing/meshing_exports.h"

namespace {

void ReadConfidence(const MeshId& id) {
    uint32_t count = 0xFFFFFFFFu;
    const float* values = Veyra_MeshingAcquireConfidence(&id, &count);
    if (values == nullptr) return;
    ReadAll(values, count * sizeof(float));
    Veyra_MeshingReleaseConfidence(&id);
}

// Handlers from the scripting layer, which may call the settings exports
// (also from inside a pass) and, against the rule, the confidence export.
void Started(uint64_t) {
    Veyra_MeshingSetBatchSize(Input().Integral<int8_t>());
    if (Input().OneIn(8)) ReadConfidence({0, Input().Integral<uint8_t>() % 8u});
}
void Stopped() { Veyra_MeshingSetDensity(Input().Float()); }

// One pass, then the host fetches some of the meshes it was told of.
void Pass(MeshProviderCallbacks& callbacks) {
    int output = 0;
    if (callbacks.GetMeshInfos(fuzzhost::kSubsystemHandle, callbacks.userData, &output) != 0) {
        return;
    }
    for (const MeshId& id : fuzzhost::ReportedMeshes()) {
        if (!Input().Bool()) continue;
        callbacks.AcquireMesh(fuzzhost::kSubsystemHandle, callbacks.userData, &id, &output);
        callbacks.ReleaseMesh(fuzzhost::kSubsystemHandle, callbacks.userData, &id);
        if (Input().Bool()) ReadConfidence(id);
    }
}

void Step(fuzzhost::Lifecycle& meshing) {
    MeshProviderCallbacks* callbacks = fuzzhost::MeshCallbacks();
    switch (Input().Integral<uint8_t>() % 16) {
        case 0: meshing.Start(); break;
        case 1: meshing.Stop(); break;
        case 2: Veyra_MeshingSetDensity(Input().Float()); break;
        case 3: Veyra_MeshingSetBatchSize(Input().Integral<int32_t>()); break;
        case 4: {
            MeshingSettingsRecord settings{};
            Input().FillRecord(&settings);
            Veyra_MeshingUpdateSettings(Input().OneIn(16) ? nullptr : &settings);
            break;
        }
        case 5: {
            float values[10];
            for (float& value : values) value = Input().Float();
            Veyra_MeshingSetBounds(values, values + 3, values + 7);
            break;
        }
        case 6:
            ReadConfidence({Input().Integral<uint8_t>() % 3u, Input().Integral<uint8_t>() % 8u});
            break;
        case 7:
            Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers(
                Input().Bool() ? Started : nullptr, Input().Bool() ? Stopped : nullptr);
            break;
        case 8:
            meshing.Shutdown();
            meshing.Initialize();
            break;
        case 9:
            if (callbacks != nullptr) {
                const MeshId id{Input().Integral<uint8_t>() % 3u, Input().Integral<uint8_t>() % 8u};
                int output = 0;
                callbacks->AcquireMesh(fuzzhost::kSubsystemHandle, callbacks->userData, &id,
                                       &output);
            }
            break;
        default:
            if (callbacks != nullptr) Pass(*callbacks);
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(data, size);
    fuzzhost::Lifecycle meshing = fuzzhost::MeshingLifecycle();
    meshing.Initialize();
    run.Steps(64, [&] { Step(meshing); });
    meshing.Shutdown();
    return 0;
}
