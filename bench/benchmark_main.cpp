// The one main of the benchmarks executable.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
