// Transfers through the library's exports on the simulated device, each
// beside its reference in the same run: each figure the median of library
// time over reference time (ratio.h), put out with its goal (figures.h),
// the goals written at the rows below.
//
//   mirrored_read/n   mirrored read from the shadow    x memcpy(2n)
//   dual_read/n       dual-bank read from the shadow   x mirrored read of the range
//   mirrored_write/n  mirrored write, shadow updated   x memcpy(2n)
//   cold_write/n      the same, each after 60 memcpy(2n) of other buffers
//                                                      x memcpy(2n) after the same
//   scalar_read/l/w   scalar read from the shadow      x one lock pair of the library lock
//                     (layout l: 0 plain, 1 mirrored, 2 dual; width w bytes)
//   plain_read/n      plain read from the shadow       x memcpy(n) + one lock pair
//   small_read/l/n    short read from the shadow       x one lock pair + memcpy of the
//                     (layout l: 0 plain, 1 mirrored)    n or 2n bytes the read takes in
//   short_read/l/n    the same                         x one lock pair
//
// Every buffer starts on a page boundary, as the shadow does, every range
// at offset 0, and a reference copies into the library's own buffer where
// it can. --quick runs each figure briefly (CI).
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "figures.h"
#include "mirrored_read_case.h"
#include "platform/win32_on_posix/windows_api.h"
#include "ratio.h"
#include "razaziz.h"
#include "rb24sim.h"

namespace {

const bench::ratio_plan &plan = bench::program_plan;

// 128 MiB: 64 MiB of logical bytes in the mirrored layout, 32 MiB in each
// bank of the dual-bank layout.
constexpr uint32_t device_size = 128u << 20;

void configure(uint32_t mode) {
    static const bool attached = rb24sim_attach(device_size) == 0;
    if (!attached || vem_sram_access(mode) != 0) {
        std::fprintf(stderr, "cannot configure mode %u\n", mode);
        std::abort();
    }
}

using bench::at_most;
using bench::size_name;
constexpr bench::table shadow = bench::table::from_shadow;

void report(benchmark::State &state, const bench::row &row, const std::string &id,
            const std::string &part, double ratio, bench::goal goal) {
    state.counters["ratio"] = ratio;
    bench::put_figure(row, id, part, ratio, goal);
}

// A figure of a size's row: its id is the benchmark's name and size.
void report_size(benchmark::State &state, const bench::row &row, const char *name, int64_t n,
                 double ratio, bench::goal goal) {
    report(state, row, std::string(name) + "/" + std::to_string(n), size_name(n), ratio, goal);
}

double size_goal(int64_t n, double at_4k, double at_64k, double at_1m, double at_16m) {
    if (n <= 4096)
        return at_4k;
    if (n <= 65536)
        return at_64k;
    return n <= (1 << 20) ? at_1m : at_16m;
}

int32_t read(uint32_t offset, void *buffer, uint32_t length) {
    return vem_sram_read(offset, buffer, length);
}

const bench::row mirrored_read_row{shadow, "mirrored block read from the shadow, x memcpy(2n)"};

void mirrored_read(benchmark::State &state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    configure(SRAM_MODE_MIRROR);
    for (auto _ : state)
        report_size(state, mirrored_read_row, "mirrored_read", n,
                    bench::mirrored_read_ratio(read, n, plan),
                    at_most(size_goal(n, 2.0, 1.3, 1.0, 0.7)));
}

const bench::row dual_read_row{
    shadow, "dual-bank block read from the shadow, x the mirrored read of the range"};

void dual_read(benchmark::State &state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    bench::placed_buffer buffer(n, 0);
    auto read_range = [&] { bench::keep(vem_sram_read(0, buffer.data(), n)); };
    for (auto _ : state)
        report_size(state, dual_read_row, "dual_read", n,
                    bench::median_ratio(
                        read_range, read_range, plan, [] { configure(SRAM_MODE_MIRROR); },
                        [] { configure(SRAM_MODE_DUAL); }),
                    at_most(1.2));
}

// A mirrored write of n bytes from a page boundary to logical offset 0, and
// its reference, memcpy of the 2n device bytes.
struct write_case {
    explicit write_case(uint32_t bytes)
        : n(bytes), source(n, 0), from(2 * size_t{n}, 0), to(2 * size_t{n}, 0) {
        configure(SRAM_MODE_MIRROR);
        std::memset(source.data(), 0xA5, n);
        std::memset(from.data(), 0xA5, 2 * size_t{n});
        if (vem_sram_write(0, source.data(), n) != static_cast<int32_t>(n))
            std::abort();
    }
    void reference() { std::memcpy(to.data(), from.data(), 2 * size_t{n}); }
    void write() { bench::keep(vem_sram_write(0, source.data(), n)); }

    uint32_t n;
    bench::placed_buffer source, from, to;
};

const bench::row mirrored_write_row{
    shadow, "mirrored block write with the shadow (encoded into the shadow, the device takes it "
            "from there), x memcpy(2n)"};

void mirrored_write(benchmark::State &state) {
    write_case c(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state)
        report_size(state, mirrored_write_row, "mirrored_write", c.n,
                    bench::median_ratio([&] { c.reference(); }, [&] { c.write(); }, plan),
                    at_most(size_goal(c.n, 2.2, 2.2, 2.0, 1.9)));
}

// The write as it runs after other work has filled the caches: 60 copies
// of 2n bytes among 32 other buffers, twice the last-level cache of most
// machines at 1M.
const bench::row cold_write_row{shadow, "the same, each call after 60 memcpy(2n) of other "
                                        "buffers, x memcpy(2n) after the same"};

void cold_write(benchmark::State &state) {
    write_case c(static_cast<uint32_t>(state.range(0)));
    const size_t bytes = 2 * size_t{c.n};
    std::vector<uint8_t> others(32 * bytes, 0x3C);
    size_t next = 0;
    auto other_traffic = [&] {
        for (int i = 0; i < 60; ++i, next = (next + 1) % 32)
            std::memcpy(&others[(next + 1) % 32 * bytes], &others[next * bytes], bytes);
    };
    for (auto _ : state)
        report_size(state, cold_write_row, "cold_write", c.n,
                    bench::median_ratio_after(
                        other_traffic, [&] { c.reference(); }, [&] { c.write(); }, plan, 4),
                    at_most(2.5));
}

CRITICAL_SECTION reference_lock;

void lock_pair() {
    EnterCriticalSection(&reference_lock);
    LeaveCriticalSection(&reference_lock);
}

template <typename Read> double scalar_ratio(Read read_at) {
    uint32_t offset = 0;
    return bench::median_ratio(
        lock_pair,
        [&] {
            bench::keep(read_at(offset));
            offset = (offset + 4) & 0xFF;
        },
        plan);
}

const bench::row scalar_read_row{
    shadow, "scalar reads from the shadow, x one lock pair of the library lock"};

void scalar_read(benchmark::State &state) {
    const uint32_t modes[] = {0, SRAM_MODE_MIRROR, SRAM_MODE_DUAL};
    configure(modes[state.range(0)]);
    // Reads from the shadow take no lock (the dual-bank layout compares two banks).
    const double goals[] = {0.6, 0.6, 0.8};
    const char *layouts[] = {"plain", "mirrored", "dual"};
    const char *widths[] = {"", "byte", "word", "", "dword"};
    InitializeCriticalSection(&reference_lock);
    for (auto _ : state) {
        double ratio = 0;
        switch (state.range(1)) {
        case 1:
            ratio = scalar_ratio(vem_sram_readbyte);
            break;
        case 2:
            ratio = scalar_ratio(vem_sram_readword);
            break;
        default:
            ratio = scalar_ratio(vem_sram_readdword);
        }
        const std::string part =
            std::string(layouts[state.range(0)]) + " " + widths[state.range(1)];
        report(state, scalar_read_row, "scalar_read/" + part, part, ratio,
               at_most(goals[state.range(0)]));
    }
    DeleteCriticalSection(&reference_lock);
}

// A read of n bytes at offset 0 from the shadow in a mode, over one lock
// pair and memcpy of the bytes it takes in.
double locked_copy_ratio(uint32_t mode, uint32_t n, size_t taken) {
    configure(mode);
    InitializeCriticalSection(&reference_lock);
    bench::placed_buffer buffer(taken, 0);
    bench::placed_buffer from(taken, 0);
    std::memset(from.data(), 0x5A, taken);
    const double ratio = bench::median_ratio(
        [&] {
            lock_pair();
            std::memcpy(buffer.data(), from.data(), taken);
        },
        [&] { bench::keep(vem_sram_read(0, buffer.data(), n)); }, plan);
    DeleteCriticalSection(&reference_lock);
    return ratio;
}

const bench::row plain_read_row{shadow,
                                "plain block read from the shadow, x (memcpy(n) + one lock pair)"};

void plain_read(benchmark::State &state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state)
        report_size(state, plain_read_row, "plain_read", n, locked_copy_ratio(0, n, n),
                    at_most(1.05));
}

// The reads applications make most (meters, counters, short records): their
// cost is the call's own, beside the copy.
const bench::row small_read_row{shadow, "short reads from the shadow, x (one lock pair + memcpy "
                                        "of the bytes they take)"};

void small_read(benchmark::State &state) {
    const bool mirrored = state.range(0) == 1;
    const auto n = static_cast<uint32_t>(state.range(1));
    const std::string part = std::string(mirrored ? "mirrored " : "plain ") + size_name(n);
    for (auto _ : state)
        report(state, small_read_row, "small_read/" + part, part,
               locked_copy_ratio(mirrored ? SRAM_MODE_MIRROR : 0, n, mirrored ? 2 * size_t{n} : n),
               at_most(mirrored ? 1.5 : 1.3));
}

// The same reads against the lock pair alone, which they no longer take.
const bench::row short_read_row{shadow, "short reads from the shadow, x one lock pair"};

void short_read(benchmark::State &state) {
    const bool mirrored = state.range(0) == 1;
    const auto n = static_cast<uint32_t>(state.range(1));
    const std::string part = std::string(mirrored ? "mirrored " : "plain ") + size_name(n);
    configure(mirrored ? SRAM_MODE_MIRROR : 0);
    InitializeCriticalSection(&reference_lock);
    bench::placed_buffer buffer(n, 0);
    for (auto _ : state)
        report(state, short_read_row, "short_read/" + part, part,
               bench::median_ratio(
                   lock_pair, [&] { bench::keep(vem_sram_read(0, buffer.data(), n)); }, plan),
               at_most(mirrored && n == 256 ? 1.5 : 1.0));
    DeleteCriticalSection(&reference_lock);
}

// 4K, 64K, 1M and 16M logical bytes.
benchmark::internal::Benchmark *sizes(benchmark::internal::Benchmark *b, int64_t from = 4096) {
    for (int64_t n = 4096; n <= (16 << 20); n *= 16)
        if (n >= from)
            b->Arg(n);
    return b->Iterations(1)->Unit(benchmark::kMillisecond);
}

// And 64M, four times the last-level cache of most machines.
BENCHMARK(mirrored_read)->Apply([](auto *b) { sizes(b)->Arg(int64_t{64} << 20); });
BENCHMARK(dual_read)->Apply([](auto *b) { sizes(b); });
BENCHMARK(mirrored_write)->Apply([](auto *b) { sizes(b, 65536); });
BENCHMARK(cold_write)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(scalar_read)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 4}})
    ->ArgNames({"layout", "width"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plain_read)->Apply([](auto *b) { sizes(b); });
BENCHMARK(small_read)
    ->Args({0, 64})
    ->Args({1, 64})
    ->Args({1, 256})
    ->ArgNames({"layout", "bytes"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(short_read)
    ->Args({0, 64})
    ->Args({1, 64})
    ->Args({1, 256})
    ->ArgNames({"layout", "bytes"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
