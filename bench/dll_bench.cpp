// razaziz.dll under wine: a mirrored read of n logical bytes served from
// the shadow, over memcpy of the 2n device bytes, at 4K, 64K and 1M, the
// way the host build measures it (mirrored_read_case.h); and the reads that
// take no lock, a mirrored double-word and a mirrored 64-byte read, over
// one lock pair of a critical section, as the host's scalar_read and
// short_read measure them. The DLL is the shipped one, loaded from beside
// this program with its device calls redirected to the simulator linked in
// here. Prints one line per figure:
//   dll_mirrored_read/<n> ratio <median ratio>
//   dll_scalar_read ratio <median ratio>
//   dll_short_read/64 ratio <median ratio>
// --quick runs each figure briefly (CI).
#include <cstdint>
#include <cstdio>

#include "library.h"
#include "mirrored_read_case.h"
#include "rb24sim.h"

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
        std::printf("dll_mirrored_read/%u ratio %.4f\n", n, ratio);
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
    std::printf("dll_scalar_read ratio %.4f\n", bench::median_ratio(lock_pair, read_dword, plan));
    bench::placed_buffer buffer(64, 0);
    auto read_short = [&] { bench::keep(api.vem_sram_read(0, buffer.data(), 64)); };
    std::printf("dll_short_read/64 ratio %.4f\n", bench::median_ratio(lock_pair, read_short, plan));
    DeleteCriticalSection(&lock);
    unload_razaziz();
    return 0;
}
