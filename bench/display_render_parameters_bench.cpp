// The render parameter look-ups of every frame: one named read, and the
// frame-parameters record (six reads and one write).
#include <benchmark/benchmark.h>

#include "display/display_exports.h"
#include "display/frame_parameters.h"

namespace {

void BM_RenderParameterRead(benchmark::State& state) {
    float value = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Veyra_RenderingTryGetParameter("StabilizationDistance", &value));
    }
}
BENCHMARK(BM_RenderParameterRead);

void BM_BuildFrameParameters(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildFrameParameters());
}
BENCHMARK(BM_BuildFrameParameters);

}  // namespace
