// razaziz.dll under wine: a mirrored read of n logical bytes served from
// the shadow, over memcpy of the 2n device bytes, at 4K, 64K and 1M, the
// way the host build measures it (mirrored_read_case.h); and the reads that
// take no lock, a mirrored double-word and a mirrored 64-byte read, over
// one lock pair of a critical section, as the host's scalar_read and
// short_read measure them. The DLL is the shipped one, loaded from beside
// this program with its device calls redirected to the simulator linked in
// here. Puts out its figures (figures.h), each with its goal: within 1.5x
// of the host build's figure.
// --quick runs each figure briefly (CI).
#include <cstdint>
#include <cstdio>

#include "figures.h"
#include "library.h"
#include "mirrored_read_case.h"
#include "rb24sim.h"

const bench::row wine_row{bench::table::from_shadow,
                          "razaziz.dll under wine, mirrored read from the shadow, x memcpy(2n)"};
const bench::row wine_unlocked_row{
    bench::table::from_shadow,
    "razaziz.dll under wine, mirrored reads without the lock, x one lock pair"};

int main(int argc, char **argv) {
    const bench::ratio_plan plan = bench::plan_from_args(argc, argv);
    const razaziz_api &api = load_razaziz();
    if (rb24sim_attach(16u << 20) != 0 || api.vem_sram_access(SRAM_MODE_MIRROR) != 0) {
        std::fprintf(stderr, "cannot configure the mirrored layout\n");
        return 1;
    }
    for (const uint32_t n : {4096u, 65536u, 1u << 20}) {
        const double ratio = bench::mirrored_read_ratio(
            [&](uint32_t offset, void *buffer, uint32_t length) {
                return api.vem_sram_read(offset, buffer, length);
            },
            n, plan);
        const std::string host = "mirrored_read/" + std::to_string(n);
        bench::put_figure(wine_row, "dll_" + host, bench::size_name(n), ratio,
                          bench::within(1.5, host.c_str()));
    }
    static CRITICAL_SECTION lock;
    InitializeCriticalSection(&lock);
    auto lock_pair = [] {
        EnterCriticalSection(&lock);
        LeaveCriticalSection(&lock);
    };
    uint32_t offset = 0;
    auto read_dword = [&] {
        bench::keep(api.vem_sram_readdword(offset));
        offset = (offset + 4) & 0xFF;
    };
    bench::put_figure(wine_unlocked_row, "dll_scalar_read", "dword",
                      bench::median_ratio(lock_pair, read_dword, plan),
                      bench::within(1.5, "scalar_read/mirrored dword"));
    bench::placed_buffer buffer(64, 0);
    auto read_short = [&] { bench::keep(api.vem_sram_read(0, buffer.data(), 64)); };
    bench::put_figure(wine_unlocked_row, "dll_short_read/64", "64 B",
                      bench::median_ratio(lock_pair, read_short, plan),
                      bench::within(1.5, "short_read/mirrored 64 B"));
    DeleteCriticalSection(&lock);
    unload_razaziz();
    return 0;
}
