// The main of the Google Benchmark programs: the ratio plan from the
// command line (--quick), where the figures go (--figures=PATH, else
// standard output), then every benchmark.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

#include "figures.h"
#include "ratio.h"

bench::ratio_plan bench::program_plan;

int main(int argc, char **argv) {
    bench::program_plan = bench::plan_from_args(argc, argv);
    constexpr const char figures[] = "--figures=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], figures, sizeof figures - 1) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        bench::figures_out = std::fopen(argv[i] + sizeof figures - 1, "w");
        if (bench::figures_out == nullptr) {
            std::perror(argv[i]);
            return 1;
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bench::figures_out != nullptr)
        std::fclose(bench::figures_out);
    return 0;
}
