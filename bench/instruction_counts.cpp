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
//   figure WORK COUNT KERNEL
//                        puts out the figure of WORK (figures.h) with its goal:
//                        COUNT, the instructions callgrind collected, per
//                        logical byte or per call, where the library under
//                        callgrind took KERNEL
//
// <kernel> is portable, sse2, avx2 or avx512; a kernel this CPU (or
// callgrind, which runs no AVX-512) cannot run is reported as "unavailable".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "figures.h"
#include "platform/win32_on_posix/windows_api.h"
#include "razaziz.h"
#include "rb24sim.h"
#include "transfer/mirror_codec.h"

namespace {

constexpr uint32_t mib = 1u << 20;
constexpr int rounds = 8;
constexpr int calls = 100000;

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

constexpr bench::table counted = bench::table::instructions;

// The figure of a work from its count, with its goal: the vector kernels'
// loops in instructions per byte (a wide kernel's read within 0.6, SSE2's
// within 1.2), the calls' costs without a goal.
int put_counted(const std::string &what, const std::string &which, double count,
                const std::string &kernel) {
    const bool per_byte = what == "read" || what == "decode" || what == "encode";
    const double value = count / (per_byte ? double{rounds} * mib : double{calls});
    const bool wide = kernel == "avx2" || kernel == "avx512";
    const std::string read_title =
        "vem_sram_read, mirrored, 1 MiB from the shadow, per byte (the " + kernel + " kernel)";
    const bench::row read_row{counted, read_title.c_str(), 3};
    const bench::row decode_row{counted, "the decoders alone, checked, per byte", 3};
    const bench::row encode_row{counted, "the encoders alone, per byte", 3};
    const bench::row word_row{counted, "vem_sram_readword from the shadow, per call", 0};
    const bench::row small_row{counted, "vem_sram_read of a short range from the shadow, per call",
                               0};
    const bench::row lock_row{counted, "one lock pair of the library lock", 0};
    const std::string id = what + (which.empty() ? "" : ":" + which);
    const std::string part = what == "small" ? which.substr(0, which.find(':')) + " " +
                                                   which.substr(which.find(':') + 1) + " B"
                                             : which;
    if (what == "read")
        bench::put_figure(read_row, id, "", value, bench::at_most(wide ? 0.6 : 1.2));
    else if (what == "decode")
        bench::put_figure(decode_row, id, part, value,
                          which == "avx2"   ? bench::at_most(0.6)
                          : which == "sse2" ? bench::at_most(1.2)
                                            : bench::no_goal);
    else if (what == "encode")
        bench::put_figure(encode_row, id, part, value,
                          which == "avx2" || which == "sse2" ? bench::at_most(0.6)
                                                             : bench::no_goal);
    else if (what == "readword")
        bench::put_figure(word_row, id, part, value, bench::no_goal);
    else if (what == "small")
        bench::put_figure(small_row, id, part, value, bench::no_goal);
    else if (what == "lock_pair")
        bench::put_figure(lock_row, id, "", value, bench::no_goal);
    else
        return 2;
    return 0;
}

void split(const std::string &name, std::string &what, std::string &which) {
    const size_t colon = name.find(':');
    what = name.substr(0, colon);
    which = colon == std::string::npos ? "" : name.substr(colon + 1);
}

} // namespace

int main(int argc, char **argv) {
    std::string what, which;
    split(argc > 1 ? argv[1] : "", what, which);
    if (what == "figure" && argc == 5) {
        split(argv[2], what, which);
        return put_counted(what, which, std::stod(argv[3]), argv[4]);
    }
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
            "usage: %s read | decode:K | encode:K | readword:L | small:L:N | lock_pair | chosen"
            " | figure WORK COUNT KERNEL\n",
            argv[0]);
        return 2;
    }
    return 0;
}
