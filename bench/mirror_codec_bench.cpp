// The mirrored decoding and encoding loops, alone: they should run at
// memory speed, whole words at a time.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

#include "transfer/mirror_codec.h"

namespace {

std::vector<uint8_t> mirrored_image(size_t words) {
    std::vector<uint8_t> dwords(4 * words);
    for (size_t i = 0; i < words; ++i) {
        const auto lo = static_cast<uint8_t>(i);
        const auto hi = static_cast<uint8_t>(i >> 8);
        dwords[4 * i] = dwords[4 * i + 2] = lo;
        dwords[4 * i + 1] = dwords[4 * i + 3] = hi;
    }
    return dwords;
}

// Arguments: words, and 1 to compare the copies (0 to take copy 1 unchecked).
void decode(benchmark::State &state) {
    const auto words = static_cast<size_t>(state.range(0));
    const bool check = state.range(1) != 0;
    const std::vector<uint8_t> dwords = mirrored_image(words);
    std::vector<uint8_t> out(2 * words);
    for (auto _ : state) {
        benchmark::DoNotOptimize(razaziz::decode_words(dwords.data(), out.data(), words, check));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * words));
}

void encode(benchmark::State &state) {
    const auto words = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> src(2 * words, 0x5A);
    std::vector<uint8_t> dwords(4 * words);
    for (auto _ : state) {
        razaziz::encode_words(src.data(), dwords.data(), words);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * words));
}

void verify(benchmark::State &state) {
    const auto words = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> src(2 * words, 0x5A);
    std::vector<uint8_t> dwords(4 * words);
    razaziz::encode_words(src.data(), dwords.data(), words);
    for (auto _ : state)
        benchmark::DoNotOptimize(razaziz::holds_words(dwords.data(), src.data(), words));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * words));
}

BENCHMARK(decode)->ArgsProduct({{1 << 10, 1 << 18, 1 << 22}, {1, 0}})->ArgNames({"words", "check"});
BENCHMARK(encode)->Arg(1 << 10)->Arg(1 << 18)->Arg(1 << 22);
BENCHMARK(verify)->Arg(1 << 10)->Arg(1 << 18)->Arg(1 << 22);

} // namespace

BENCHMARK_MAIN();
