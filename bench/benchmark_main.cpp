// The main of the Google Benchmark programs: the ratio plan from the
// command line (--quick), then every benchmark.
#include <benchmark/benchmark.h>

#include "ratio.h"

bench::ratio_plan bench::program_plan;

int main(int argc, char **argv) {
    bench::program_plan = bench::plan_from_args(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
