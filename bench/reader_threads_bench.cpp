// Reads from several threads at once, beside a writer or not: what reads of
// the shadow without the library lock give applications whose threads read
// counters while one thread updates them. Mirrored layout, the simulated
// device; readers call vem_sram_readdword over one 4 KiB range, the
// writer vem_sram_writedword in another.
//
//   readers:R                   reads/s of R readers (1, 2, 4), no writer
//   readers:R/writer:paced      the same beside a writer making one write
//                               per microsecond, and the writer's calls/s
//   readers:4/writer:flat_out   the writer as fast as it can: reads/s, its
//                               calls/s, and the latency of one read, p50
//                               and p99 over every read of the readers
//
// Each figure is taken twice in the same run: through the library as it
// is, and as reads were before they took no lock, every read and write
// inside one lock pair of one shared lock of the library's kind (the
// reference, "locked"). Goals: readers:4/writer:paced reads/s >= 20x the
// reference's, its writer's calls/s >= the reference's;
// readers:4/writer:flat_out p99 <= 2x the reference's. The same program on
// the build before reads took no lock measures that build's figures as
// they were. Each figure is the median of 3 rounds. Threads are pinned: the writer to
// the first core of --cores (default: the last core), the readers to the
// next ones in turn (default: the cores below it).
//
// Puts out its figures (figures.h), the goals with them.
// --quick runs each round briefly (CI: the figures mean nothing).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>
#include <x86intrin.h>

#include "figures.h"
#include "platform/win32_on_posix/windows_api.h"
#include "ratio.h"
#include "razaziz.h"
#include "rb24sim.h"

namespace {

constexpr uint32_t device_size = 16u << 20;
constexpr uint32_t read_range = 4096; // logical bytes the readers read in
constexpr uint32_t write_at = 0x10000;
constexpr size_t max_samples = 1 << 21; // latencies kept per reader

enum class writer_kind { none, paced, flat_out };

// The reference's shared lock, around each call while `locked`.
CRITICAL_SECTION reference_lock;

template <typename Call> void call(bool locked, Call &&c) {
    if (!locked) {
        c();
        return;
    }
    EnterCriticalSection(&reference_lock);
    c();
    LeaveCriticalSection(&reference_lock);
}

struct plan {
    double seconds = 0.3; // one round
    std::vector<int> cores;
};

void pin(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<size_t>(core), &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Nanoseconds per tick of the time-stamp counter.
double ns_per_tick() {
    const uint64_t t0 = __rdtsc();
    const double s0 = bench::now_seconds();
    while (bench::now_seconds() - s0 < 0.05) {
    }
    return (bench::now_seconds() - s0) * 1e9 / static_cast<double>(__rdtsc() - t0);
}

struct round_result {
    double reads_per_s = 0;
    double writes_per_s = 0;
    double p50_ns = 0;
    double p99_ns = 0;
};

round_result run_round(int readers, writer_kind writer, bool timed_reads, bool locked,
                       const plan &p, double tick_ns) {
    std::atomic<bool> go{false};
    std::atomic<bool> stop{false};
    std::atomic<int> ready{0};
    std::vector<uint64_t> reads(static_cast<size_t>(readers));
    std::vector<std::vector<uint32_t>> samples(static_cast<size_t>(readers));
    uint64_t writes = 0;
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            pin(p.cores[static_cast<size_t>(1 + r) % p.cores.size()]);
            auto &mine = samples[static_cast<size_t>(r)];
            if (timed_reads)
                mine.reserve(max_samples);
            ++ready;
            while (!go.load(std::memory_order_acquire)) {
            }
            uint64_t n = 0;
            uint32_t offset = 0;
            while (!stop.load(std::memory_order_relaxed)) {
                if (timed_reads && mine.size() < max_samples) {
                    const uint64_t t0 = __rdtsc();
                    call(locked, [&] { bench::keep(vem_sram_readdword(offset)); });
                    mine.push_back(static_cast<uint32_t>(__rdtsc() - t0));
                } else {
                    call(locked, [&] { bench::keep(vem_sram_readdword(offset)); });
                }
                offset = (offset + 4) % read_range;
                ++n;
            }
            reads[static_cast<size_t>(r)] = n;
        });
    }
    if (writer != writer_kind::none) {
        threads.emplace_back([&] {
            pin(p.cores[0]);
            ++ready;
            while (!go.load(std::memory_order_acquire)) {
            }
            uint64_t n = 0;
            double next = bench::now_seconds();
            while (!stop.load(std::memory_order_relaxed)) {
                if (writer == writer_kind::paced) {
                    next += 1e-6;
                    while (bench::now_seconds() < next) {
                    }
                }
                call(locked, [&] {
                    vem_sram_writedword(write_at + 4 * static_cast<uint32_t>(n % 1024),
                                        static_cast<uint32_t>(n));
                });
                ++n;
            }
            writes = n;
        });
    }
    while (ready.load() != static_cast<int>(threads.size())) {
    }
    const double start = bench::now_seconds();
    go.store(true, std::memory_order_release);
    while (bench::now_seconds() - start < p.seconds) {
        usleep(1000);
    }
    stop.store(true);
    const double elapsed = bench::now_seconds() - start;
    for (std::thread &t : threads)
        t.join();

    round_result result;
    uint64_t total = 0;
    for (uint64_t n : reads)
        total += n;
    result.reads_per_s = static_cast<double>(total) / elapsed;
    result.writes_per_s = static_cast<double>(writes) / elapsed;
    if (timed_reads) {
        std::vector<uint32_t> all;
        for (auto &s : samples)
            all.insert(all.end(), s.begin(), s.end());
        if (!all.empty()) {
            auto at = [&](double q) {
                const auto k = static_cast<size_t>(q * static_cast<double>(all.size() - 1));
                std::nth_element(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(k),
                                 all.end());
                return all[k] * tick_ns;
            };
            result.p50_ns = at(0.50);
            result.p99_ns = at(0.99);
        }
    }
    return result;
}

// The median of 3 rounds, figure by figure.
round_result median_of_rounds(int readers, writer_kind writer, bool timed, bool locked,
                              const plan &p, double tick_ns) {
    std::vector<double> reads, writes, p50, p99;
    for (int round = 0; round < 3; ++round) {
        const round_result r = run_round(readers, writer, timed, locked, p, tick_ns);
        reads.push_back(r.reads_per_s);
        writes.push_back(r.writes_per_s);
        p50.push_back(r.p50_ns);
        p99.push_back(r.p99_ns);
    }
    return {bench::median(reads), bench::median(writes), bench::median(p50), bench::median(p99)};
}

plan plan_from_args(int argc, char **argv) {
    plan p;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            p.seconds = 0.01;
        } else if (std::strcmp(argv[i], "--cores") == 0 && i + 1 < argc) {
            std::string list = argv[++i];
            for (size_t at = 0; at < list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                p.cores.push_back(std::atoi(list.substr(at, comma - at).c_str()));
                at = comma + 1;
            }
        }
    }
    if (p.cores.empty()) {
        const int last = static_cast<int>(std::thread::hardware_concurrency()) - 1;
        for (int c = last; c >= 0 && p.cores.size() < 5; --c)
            p.cores.push_back(c);
    }
    return p;
}

} // namespace

int main(int argc, char **argv) {
    const plan p = plan_from_args(argc, argv);
    if (rb24sim_attach(device_size) != 0 || vem_sram_access(SRAM_MODE_MIRROR) != 0) {
        std::fprintf(stderr, "cannot configure the mirrored layout\n");
        return 1;
    }
    const double tick_ns = ns_per_tick();
    InitializeCriticalSection(&reference_lock);
    // Each line: the library's figures, then the reference's (locked_...).
    auto both = [&](int readers, writer_kind writer, bool timed) {
        return std::make_pair(median_of_rounds(readers, writer, timed, false, p, tick_ns),
                              median_of_rounds(readers, writer, timed, true, p, tick_ns));
    };
    constexpr bench::table threads = bench::table::reader_threads;
    const bench::row paced_row{
        threads, "4 readers beside a writer making one write per microsecond, x the reference's"};
    const bench::row flat_row{threads, "p99 latency of a read beside a writer running flat out, x "
                                       "the reference's"};
    const bench::row latency_row{threads, "the same latencies in ns", 1};
    const bench::row alone_row{threads, "reads/s of readers alone, by readers", bench::significant};
    const bench::row alone_locked_row{threads, "the reference's reads/s alone, by readers",
                                      bench::significant};
    const bench::row beside_row{threads, "reads/s of readers beside the paced writer, by readers",
                                bench::significant};
    const bench::row beside_locked_row{
        threads, "the reference's reads/s beside the paced writer, by readers", bench::significant};
    for (const int readers : {1, 2, 4}) {
        const auto [r, ref] = both(readers, writer_kind::none, false);
        const std::string id = "readers:" + std::to_string(readers);
        bench::put_figure(alone_row, id, std::to_string(readers), r.reads_per_s, bench::no_goal);
        bench::put_figure(alone_locked_row, id + "/locked", std::to_string(readers),
                          ref.reads_per_s, bench::no_goal);
    }
    for (const int readers : {1, 2, 4}) {
        const auto [r, ref] = both(readers, writer_kind::paced, false);
        const std::string id = "readers:" + std::to_string(readers) + "/writer:paced";
        bench::put_figure(beside_row, id, std::to_string(readers), r.reads_per_s, bench::no_goal);
        bench::put_figure(beside_locked_row, id + "/locked", std::to_string(readers),
                          ref.reads_per_s, bench::no_goal);
        if (readers == 4) {
            bench::put_figure(paced_row, id + "/reads", "reads/s", r.reads_per_s / ref.reads_per_s,
                              bench::at_least(20));
            bench::put_figure(paced_row, id + "/writer", "writer's calls/s",
                              r.writes_per_s / ref.writes_per_s, bench::at_least(1));
        }
    }
    const auto [r, ref] = both(4, writer_kind::flat_out, true);
    bench::put_figure(flat_row, "readers:4/writer:flat_out/p99", "", r.p99_ns / ref.p99_ns,
                      bench::at_most(2));
    bench::put_figure(latency_row, "readers:4/writer:flat_out/ns", "p50", r.p50_ns, bench::no_goal);
    bench::put_figure(latency_row, "readers:4/writer:flat_out/locked_ns", "reference p50",
                      ref.p50_ns, bench::no_goal);
    bench::put_figure(latency_row, "readers:4/writer:flat_out/p99_ns", "p99", r.p99_ns,
                      bench::no_goal);
    bench::put_figure(latency_row, "readers:4/writer:flat_out/locked_p99_ns", "reference p99",
                      ref.p99_ns, bench::no_goal);
    DeleteCriticalSection(&reference_lock);
    vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
    return 0;
}
