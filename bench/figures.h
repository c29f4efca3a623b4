// The figures the benchmark programs measure, each put out with its goal
// by the code that measures it: the goals live beside their benchmarks and
// nowhere else. bench/goals_table.py turns the figures of a run into the
// tables scripts/bench.sh prints. One line per figure, tab-separated:
//
//   table  title  id  row  part  value  decimals  relation  limit  of
//
// table orders the tables (title is its heading); rows keep the order their
// first figure came in, and a row's parts (4K / 64K, say) are joined in
// one line. relation is "<=" (at most), ">=" (at least) or empty for a
// figure without a goal; of, when not empty, names another figure's id,
// whose value times limit is the goal (the DLL within 1.5x of the host
// build's figure). A new benchmark needs nothing more than put_figure: a
// table of its own is one more entry in `table` below.
//
// Without Google Benchmark, so that the Windows build under wine puts out
// its figures the same way.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

enum class table {
    from_shadow,    // the exported calls on the simulated device, the codec, sramctl
    reader_threads, // reads from several threads beside a writer
    device_file,    // direct transfers on a device file (RAZAZIZ_DEVICE)
    sramctl_memory, // sramctl's peak memory, command by command
    kernels_alone,  // every kernel, no goal
    instructions,   // counted by callgrind
};

inline const char *title_of(table t) {
    switch (t) {
    case table::from_shadow:
        return "Speed goals";
    case table::reader_threads:
        return "Reader threads (the reference takes one lock pair of one shared lock around every "
               "call, as reads did before they took none)";
    case table::device_file:
        return "Direct transfers on a device file in tmpfs (RAZAZIZ_DEVICE)";
    case table::sramctl_memory:
        return "sramctl's peak resident memory on a 512 MiB image (--quick: 16 MiB), command by "
               "command, the largest of the rounds";
    case table::kernels_alone:
        return "Every kernel alone, x memcpy(2n) of the same bytes";
    case table::instructions:
        return "Instructions (callgrind)";
    }
    return "";
}

struct goal {
    const char *relation; // "<=", ">=", or "" for none
    double limit;
    const char *of; // another figure's id, whose value times limit is the goal
};

inline goal at_most(double limit) {
    return {"<=", limit, ""};
}
inline goal at_least(double limit) {
    return {">=", limit, ""};
}
inline goal within(double factor, const char *id) {
    return {"<=", factor, id};
}
inline constexpr goal no_goal{"", 0, ""};

// decimals of a row whose figures are printed to 3 significant digits
// (counts that span orders of magnitude).
inline constexpr int significant = -1;

// One row of a table: what it measures, against what; its figures printed
// with decimals places.
struct row {
    table in;
    const char *title;
    int decimals = 2;
};

// Where figures go: standard output unless the program's main named a file
// (benchmark_main.cpp: --figures=PATH).
inline FILE *figures_out = nullptr;

inline void put_figure(const row &r, const std::string &id, const std::string &part, double value,
                       const goal &g) {
    std::fprintf(figures_out != nullptr ? figures_out : stdout,
                 "%d\t%s\t%s\t%s\t%s\t%.6g\t%d\t%s\t%.6g\t%s\n", static_cast<int>(r.in),
                 title_of(r.in), id.c_str(), r.title, part.c_str(), value, r.decimals, g.relation,
                 g.limit, g.of);
    std::fflush(figures_out != nullptr ? figures_out : stdout);
}

// The usual names of sizes: 4K, 64K, 1M, 16M, 64M.
inline std::string size_name(long long bytes) {
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return std::to_string(bytes >> 20) + "M";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + "K";
    return std::to_string(bytes) + " B";
}

} // namespace bench
