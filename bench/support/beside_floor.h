// Times a hot path's frame and its floor side by side in every iteration:
// the benchmark's time is the frame's (manual time), and the counters give
// the floor's time per iteration and the frame's ratio against it. Short
// paths run `batch` times per iteration, so that the clock's own cost
// stays out of the figure; times are then per batch.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

template <typename Frame, typename Floor>
void RunBesideFloor(benchmark::State& state, Frame&& frame, Floor&& floor, int batch = 1) {
    using Clock = std::chrono::steady_clock;
    Clock::duration frameTime{}, floorTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) frame();
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i) floor();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        frameTime += t1 - t0;
        floorTime += t2 - t1;
    }
    const double floorNs = std::chrono::duration<double, std::nano>(floorTime).count();
    state.counters["floor_ns"] = benchmark::Counter(floorNs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] =
        floorTime.count() > 0 ? static_cast<double>(frameTime.count()) / floorTime.count() : 0.0;
}
