// The mirrored codec alone, each kernel the CPU runs beside memcpy of the
// 2n device bytes between buffers placed like its own (64-byte aligned):
//   codec/op:0/kernel:k/bytes:n   checked decoding of n logical bytes
//   codec/op:1/kernel:k/bytes:n   encoding of n logical bytes, as block writes do
// with kernel k 0 portable, 1 SSE2, 2 AVX2, 3 AVX-512 (the label names both).
// The counter `ratio` is kernel time over memcpy time (ratio.h); `goal`,
// where there is one, the most it may be. --quick runs each briefly (CI).
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>

#include "ratio.h"
#include "transfer/mirror_codec.h"

namespace {

using razaziz::mirror_kernel_set;

const bench::ratio_plan &plan = bench::program_plan;

double encode_goal(int64_t n) {
    if (n <= 4096)
        return 1.4;
    return n <= 65536 ? 1.0 : 0.75;
}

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
        if (!decode)
            state.counters["goal"] = encode_goal(static_cast<int64_t>(n));
    }
    state.SetLabel(std::string(decode ? "decode " : "encode ") + kernels->name);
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

} // namespace
