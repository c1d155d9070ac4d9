// The render parameters by name, as the display and the scripting layer
// call them: a get and a set of a name the display uses every frame, a
// name outside the eleven, and a name that is not there; each beside its
// floor, reading the name once and one 32-bit value. Also the
// frame-parameters record (six reads and one write).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>

#include "display/display_exports.h"
#include "display/frame_parameters.h"
#include "support/beside_floor.h"

using namespace veyra::display;

namespace {

constexpr int kBatch = 100;  // calls per iteration: times are per 100 calls
std::atomic<float> g_FloorValue{1.0f};

void Floor(const char* name) {
    benchmark::DoNotOptimize(std::strlen(name));
    benchmark::DoNotOptimize(g_FloorValue.load(std::memory_order_relaxed));
}

const char* NameOf(int64_t kind) {
    switch (kind) {
        case 0: return "StabilizationDistance";
        case 1: return "ScriptingLayerValue";  // outside the eleven
        default: return "NeverSetAnywhere";
    }
}

void BM_RenderParameterGet(benchmark::State& state) {
    const char* name = NameOf(state.range(0));
    Veyra_RenderingSetParameter("ScriptingLayerValue", 2.0f);
    float value = 0.0f;
    RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(Veyra_RenderingTryGetParameter(name, &value)); },
        [&] { Floor(name); }, kBatch);
    state.SetLabel(name);
}
BENCHMARK(BM_RenderParameterGet)->DenseRange(0, 2)->UseManualTime();

void BM_RenderParameterSet(benchmark::State& state) {
    const char* name = NameOf(state.range(0));
    float saved = 0.0f;
    Veyra_RenderingTryGetParameter(name, &saved);
    RunBesideFloor(
        state, [&] { Veyra_RenderingSetParameter(name, saved); }, [&] { Floor(name); }, kBatch);
    state.SetLabel(name);
}
BENCHMARK(BM_RenderParameterSet)->DenseRange(0, 1)->UseManualTime();

void BM_BuildFrameParameters(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildFrameParameters());
}
BENCHMARK(BM_BuildFrameParameters);

}  // namespace
