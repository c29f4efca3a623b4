// Work whose instructions callgrind counts (scripts/bench.sh): each case
// runs its work inside measured(), which the script has callgrind collect
// alone (--toggle-collect=measured), and prints what to divide the count
// by: "bytes N" (logical bytes) or "calls N".
//
//   read                 mirrored reads of 1 MiB from the shadow, through vem_sram_read
//   decode:<kernel>      the decoding of 1 MiB, checked, by one kernel
//   encode:<kernel>      the encoding of 1 MiB by one kernel
//   readword:<layout>    word reads from the shadow (plain, mirrored, dual)
//   small:<layout>:<n>   block reads of n bytes from the shadow (plain, mirrored)
//   lock_pair            a lock and unlock of the library lock
//   chosen               prints "kernel <name>": the kernel the library uses
//
// <kernel> is portable, sse2, avx2 or avx512; a kernel this CPU (or
// callgrind, which runs no AVX-512) cannot run is reported as "unavailable".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32_on_posix/windows_api.h"
#include "razaziz.h"
#include "rb24sim.h"
#include "transfer/mirror_codec.h"

namespace {

constexpr uint32_t mib = 1u << 20;
constexpr int rounds = 8;

template <typename Work> void run(void *work) {
    (*static_cast<Work *>(work))();
}

} // namespace

// What callgrind counts: everything this calls.
extern "C" __attribute__((noinline)) void measured(void (*body)(void *), void *work) {
    body(work);
}

namespace {

template <typename Work> void measure(Work work) {
    work(); // once outside: pages touched, the kernel chosen
    measured(run<Work>, &work);
}

void configure(uint32_t mode) {
    if (rb24sim_attach(4 * mib) != 0 || vem_sram_access(mode) != 0) {
        std::fprintf(stderr, "cannot configure mode %u\n", mode);
        std::exit(1);
    }
}

const razaziz::mirror_kernels *kernel_named(const std::string &name) {
    using razaziz::mirror_kernel_set;
    if (name == "portable")
        return razaziz::runnable_kernels(mirror_kernel_set::portable);
    if (name == "sse2")
        return razaziz::runnable_kernels(mirror_kernel_set::sse2);
    if (name == "avx2")
        return razaziz::runnable_kernels(mirror_kernel_set::avx2);
    if (name == "avx512")
        return razaziz::runnable_kernels(mirror_kernel_set::avx512);
    std::fprintf(stderr, "no kernel %s\n", name.c_str());
    std::exit(2);
}

int kernel_case(const std::string &what, const std::string &kernel) {
    const razaziz::mirror_kernels *k = kernel_named(kernel);
    if (k == nullptr) {
        std::printf("unavailable\n");
        return 0;
    }
    std::vector<uint8_t> words(mib, 0x5A);
    std::vector<uint8_t> dwords(2 * mib, 0x5A);
    if (what == "decode")
        measure([&] {
            for (int i = 0; i < rounds; ++i)
                k->decode_checked(dwords.data(), words.data(), mib / 2);
        });
    else
        measure([&] {
            for (int i = 0; i < rounds; ++i)
                k->encode(words.data(), dwords.data(), mib / 2);
        });
    std::printf("bytes %u\n", rounds * mib);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string name = argc > 1 ? argv[1] : "";
    const size_t colon = name.find(':');
    const std::string what = name.substr(0, colon);
    const std::string which = colon == std::string::npos ? "" : name.substr(colon + 1);
    constexpr int calls = 100000;
    if (what == "read") {
        configure(SRAM_MODE_MIRROR);
        std::vector<uint8_t> buffer(mib);
        measure([&] {
            for (int i = 0; i < rounds; ++i)
                vem_sram_read(0, buffer.data(), mib);
        });
        std::printf("bytes %u\n", rounds * mib);
    } else if (what == "decode" || what == "encode") {
        return kernel_case(what, which);
    } else if (what == "readword") {
        configure(which == "plain" ? 0 : which == "dual" ? SRAM_MODE_DUAL : SRAM_MODE_MIRROR);
        measure([&] {
            for (uint32_t i = 0; i < calls; ++i)
                vem_sram_readword((4 * i) & 0xFFFF);
        });
        std::printf("calls %d\n", calls);
    } else if (what == "small") {
        const size_t second = which.find(':');
        const std::string layout = which.substr(0, second);
        const auto n = static_cast<uint32_t>(std::stoul(which.substr(second + 1)));
        configure(layout == "plain" ? 0 : SRAM_MODE_MIRROR);
        std::vector<uint8_t> buffer(n);
        measure([&] {
            for (int i = 0; i < calls; ++i)
                vem_sram_read(0, buffer.data(), n);
        });
        std::printf("calls %d\n", calls);
    } else if (what == "chosen") {
        std::printf("kernel %s\n", razaziz::chosen_kernels().name);
    } else if (what == "lock_pair") {
        CRITICAL_SECTION lock;
        InitializeCriticalSection(&lock);
        measure([&] {
            for (int i = 0; i < calls; ++i) {
                EnterCriticalSection(&lock);
                LeaveCriticalSection(&lock);
            }
        });
        std::printf("calls %d\n", calls);
    } else {
        std::fprintf(
            stderr,
            "usage: %s read | decode:K | encode:K | readword:L | small:L:N | lock_pair | chosen\n",
            argv[0]);
        return 2;
    }
    return 0;
}
