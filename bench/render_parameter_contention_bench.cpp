// The graphics thread's display frame while the scripting thread sets render
// parameters in a tight loop, against the same frames with the setter
// paused, in one run: rounds of frames alternate between the two, and the
// counters give each side's median and 99th percentile frame time. The goal
// is no measurable difference: the frame takes no lock the setter holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "display/render_parameter_exports.h"
#include "support/hot_paths.h"

namespace {

constexpr int kRounds = 20;
constexpr int kFramesPerRound = 1000;

double Percentile(std::vector<double>& times, double p) {
    const auto at = static_cast<size_t>(p * static_cast<double>(times.size() - 1));
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(at), times.end());
    return times[at];
}

void BM_DisplayFrameUnderParameterSetter(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    DisplayFrames frames(true);
    std::atomic<bool> setting{false}, done{false};
    std::atomic<uint64_t> sets{0};
    // The scripting layer: the names the frame reads, and one outside the
    // eleven, which lives in the map.
    std::thread setter([&] {
        float value = 10.0f;
        while (!done.load(std::memory_order_relaxed)) {
            if (!setting.load(std::memory_order_relaxed)) {
                std::this_thread::yield();
                continue;
            }
            Veyra_RenderingSetParameter("StabilizationDistance", value);
            Veyra_RenderingSetParameter("FocusDistance", value);
            Veyra_RenderingSetParameter("UseProtectedSurface", 0.0f);
            Veyra_RenderingSetParameter("ScriptingLayerValue", value);
            value = value == 10.0f ? 12.0f : 10.0f;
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
    Veyra_RenderingSetParameter("StabilizationDistance", 10.0f);
    Veyra_RenderingSetParameter("FocusDistance", 10.0f);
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
BENCHMARK(BM_DisplayFrameUnderParameterSetter)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
