// The one main of bench_shortvideo: each case lives in its own file beside this one.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
