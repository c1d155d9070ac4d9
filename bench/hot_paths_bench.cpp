// Each hot path timed beside its floor (support/hot_paths.h): the display's
// graphics-thread frame in both modes, an input update with every report,
// image changes at three sizes (with the complexity fitted over them) and a
// mesh pass at two sizes beside memcpy of the bytes it copies.
#include <benchmark/benchmark.h>

#include "support/beside_floor.h"
#include "support/hot_paths.h"

namespace {

void BM_DisplayFrame(benchmark::State& state) {
    DisplayFrames frames(state.range(0) == 1);
    RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(frames.Frame()); }, [&] { frames.Floor(); });
    if (frames.TraceLines() != 0) state.SkipWithError("the frames logged");
    state.SetLabel(state.range(0) == 1 ? "single-pass" : "two-pass");
}
BENCHMARK(BM_DisplayFrame)->Arg(1)->Arg(2)->UseManualTime();

void BM_InputUpdate(benchmark::State& state) {
    InputUpdates updates;
    RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(updates.Frame()); }, [&] { updates.Floor(); });
    state.counters["host_values"] = updates.ValuesPerUpdate();
}
BENCHMARK(BM_InputUpdate)->UseManualTime();

void BM_ImageChanges(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    ImageFrames frames(count);
    RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(frames.Frame()); }, [&] { frames.Floor(); });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImageChanges)
    ->Arg(25)
    ->Arg(250)
    ->Arg(2500)
    ->UseManualTime()
    ->Complexity(benchmark::oN);

void BM_MeshPass(benchmark::State& state) {
    MeshPasses passes(static_cast<uint32_t>(state.range(0)));
    RunBesideFloor(
        state, [&] { benchmark::DoNotOptimize(passes.Frame()); }, [&] { passes.Floor(); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * passes.BytesPerPass()));
}
BENCHMARK(BM_MeshPass)->Arg(64)->Arg(640)->UseManualTime();

}  // namespace
