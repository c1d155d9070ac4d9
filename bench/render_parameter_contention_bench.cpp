// The graphics thread's display frame while the scripting thread sets render
// parameters in a tight loop, against the same frames with the setter
// paused, in one run: rounds of frames alternate between the two, and the
// counters give each side's median and 99th percentile frame time. The goal
// is no measurable difference: the frame takes no lock the setter holds.
// Argument 1: the setter writes names the frame reads (each such read may
// then wait for the value's cache line, which no lock can spare); 0: names
// the frame does not touch, one of them in the map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "display/display_exports.h"
#include "support/hot_paths.h"

namespace {

constexpr int kRounds = 20;
constexpr int kFramesPerRound = 1000;

double Percentile(std::vector<double>& times, double p) {
    const auto at = static_cast<size_t>(p * static_cast<double>(times.size() - 1));
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(at), times.end());
    return times[at];
}

struct SetterNames {
    const char* names[4];
};
constexpr SetterNames kSetterNames[2] = {
    {{"CameraScale", "SinglePassEnabled", "UseLegacyFrameParameters", "ScriptingLayerValue"}},
    {{"StabilizationDistance", "FocusDistance", "UseProtectedSurface", "ScriptingLayerValue"}},
};

void BM_DisplayFrameUnderParameterSetter(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const SetterNames& written = kSetterNames[state.range(0)];
    float saved[4] = {};
    for (int n = 0; n < 4; ++n) Veyra_RenderingTryGetParameter(written.names[n], &saved[n]);
    DisplayFrames frames(true);
    std::atomic<bool> setting{false}, done{false};
    std::atomic<uint64_t> sets{0};
    std::thread setter([&] {
        float value = 1.0f;
        while (!done.load(std::memory_order_relaxed)) {
            if (!setting.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
                continue;
            }
            // Values that leave the frame's work as it was (a flag stays 0).
            Veyra_RenderingSetParameter(written.names[0], value);
            Veyra_RenderingSetParameter(written.names[1], value);
            Veyra_RenderingSetParameter(written.names[2], 0.0f);
            Veyra_RenderingSetParameter(written.names[3], value);
            value = value == 1.0f ? 2.0f : 1.0f;
            sets.fetch_add(4, std::memory_order_relaxed);
        }
    });
    std::vector<double> quiet, contended;
    quiet.reserve(kRounds * kFramesPerRound);
    contended.reserve(kRounds * kFramesPerRound);
    for (auto _ : state) {
        for (int round = 0; round < 2 * kRounds; ++round) {
            const bool withSetter = round % 2 == 1;
            setting.store(withSetter, std::memory_order_relaxed);
            std::vector<double>& times = withSetter ? contended : quiet;
            for (int i = 0; i < kFramesPerRound; ++i) {
                const auto t0 = Clock::now();
                benchmark::DoNotOptimize(frames.Frame());
                times.push_back(
                    std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
            }
        }
    }
    done.store(true);
    setter.join();
    for (int n = 0; n < 4; ++n) Veyra_RenderingSetParameter(written.names[n], saved[n]);
    const double p50 = Percentile(quiet, 0.50), p99 = Percentile(quiet, 0.99);
    const double p50Set = Percentile(contended, 0.50), p99Set = Percentile(contended, 0.99);
    state.counters["p50_ns"] = p50;
    state.counters["p99_ns"] = p99;
    state.counters["p50_setter_ns"] = p50Set;
    state.counters["p99_setter_ns"] = p99Set;
    state.counters["p50_ratio"] = p50 > 0 ? p50Set / p50 : 0.0;
    state.counters["p99_ratio"] = p99 > 0 ? p99Set / p99 : 0.0;
    state.counters["sets"] = static_cast<double>(sets.load());
}
BENCHMARK(BM_DisplayFrameUnderParameterSetter)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
