// The mirrored codec alone, each kernel the CPU runs beside memcpy of the
// 2n device bytes between buffers placed like its own (64-byte aligned):
//   codec/op:0/kernel:k/bytes:n   checked decoding of n logical bytes
//   codec/op:1/kernel:k/bytes:n   encoding of n logical bytes by the kernel's
//                                 cached stores
//   encode_words/n                encoding of n logical bytes as block writes
//                                 make it (encode_words: the chosen kernel,
//                                 streaming past the last-level cache)
// with kernel k 0 portable, 1 SSE2, 2 AVX2, 3 AVX-512 (the label names both).
// Each figure is kernel time over memcpy time (ratio.h), put out with its
// goal (figures.h); the kernel the library chooses has its encode figures
// in the goals table too. At 64M the figure is a bandwidth: the time of a
// streaming copy of the 2n device bytes (streaming_copy.h) over the
// encode's. --quick runs each briefly (CI).
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>

#include "figures.h"
#include "ratio.h"
#include "streaming_copy.h"
#include "transfer/mirror_codec.h"

namespace {

using razaziz::mirror_kernel_set;

const bench::ratio_plan &plan = bench::program_plan;

// A cached encode cannot beat memcpy at 64K: glibc's `rep movsb` writes
// whole lines without reading them first, where vector stores read each.
double encode_goal(int64_t n) {
    if (n <= 4096)
        return 1.4;
    return n <= 65536 ? 1.1 : 0.75;
}

const bench::row chosen_encode_row{bench::table::from_shadow,
                                   "mirrored encode for block writes, the chosen kernel's "
                                   "cached stores, x memcpy(2n)"};
const bench::row encode_words_row{bench::table::from_shadow,
                                  "mirrored encode as block writes make it (encode_words), x "
                                  "memcpy(2n) at 64K, a streaming copy's bandwidth at 64M"};

void codec(benchmark::State &state) {
    const auto *kernels = razaziz::runnable_kernels(static_cast<mirror_kernel_set>(state.range(1)));
    if (kernels == nullptr) {
        state.SkipWithError("this CPU does not run the kernel");
        return;
    }
    const bool decode = state.range(0) == 0;
    const auto n = static_cast<size_t>(state.range(2));
    bench::placed_buffer words(n, 0);
    bench::placed_buffer dwords(2 * n, 0);
    bench::placed_buffer copied(2 * n, 0);
    std::memset(words.data(), 0x5A, n);
    std::memset(dwords.data(), 0x5A, 2 * n);
    auto reference = [&] { std::memcpy(copied.data(), dwords.data(), 2 * n); };
    for (auto _ : state) {
        double ratio = 0;
        if (decode)
            ratio = bench::median_ratio(
                reference,
                [&] { bench::keep(kernels->decode_checked(dwords.data(), words.data(), n / 2)); },
                plan);
        else
            ratio = bench::median_ratio(
                reference, [&] { kernels->encode(words.data(), dwords.data(), n / 2); }, plan);
        state.counters["ratio"] = ratio;
        const std::string what = std::string(kernels->name) + (decode ? " decode" : " encode");
        const bench::row alone{bench::table::kernels_alone, what.c_str()};
        const std::string part = bench::size_name(static_cast<long long>(n));
        bench::put_figure(alone, what + "/" + part, part, ratio, bench::no_goal);
        if (!decode && kernels == &razaziz::chosen_kernels())
            bench::put_figure(chosen_encode_row, "chosen_encode/" + part,
                              std::string(kernels->name) + " " + part, ratio,
                              bench::at_most(encode_goal(static_cast<int64_t>(n))));
    }
    state.SetLabel(std::string(decode ? "decode " : "encode ") + kernels->name);
}

void encode_words(benchmark::State &state) {
    const auto n = static_cast<size_t>(state.range(0));
    const bool as_bandwidth = n > (size_t{16} << 20);
    bench::placed_buffer words(n, 0);
    bench::placed_buffer dwords(2 * n, 0);
    bench::placed_buffer copied(2 * n, 0);
    std::memset(words.data(), 0x5A, n);
    std::memset(dwords.data(), 0x5A, 2 * n);
    for (auto _ : state) {
        const double ratio = bench::median_ratio(
            [&] {
                if (as_bandwidth)
                    bench::streaming_copy(copied.data(), dwords.data(), 2 * n);
                else
                    std::memcpy(copied.data(), dwords.data(), 2 * n);
            },
            [&] { razaziz::encode_words(words.data(), dwords.data(), n / 2); }, plan);
        state.counters["ratio"] = ratio;
        const std::string part = bench::size_name(static_cast<long long>(n));
        bench::put_figure(encode_words_row, "encode_words/" + part, part,
                          as_bandwidth ? 1 / ratio : ratio,
                          as_bandwidth ? bench::at_least(0.85) : bench::at_most(1.1));
    }
}

BENCHMARK(codec)
    ->ArgsProduct({{0, 1},
                   {static_cast<int64_t>(mirror_kernel_set::portable),
                    static_cast<int64_t>(mirror_kernel_set::sse2),
                    static_cast<int64_t>(mirror_kernel_set::avx2),
                    static_cast<int64_t>(mirror_kernel_set::avx512)},
                   {4096, 65536, 1 << 20, 16 << 20}})
    ->ArgNames({"op", "kernel", "bytes"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(encode_words)
    ->Arg(65536)
    ->Arg(int64_t{64} << 20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
