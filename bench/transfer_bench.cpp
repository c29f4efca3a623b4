// Block and scalar transfers through the library on the simulated device:
// served from the shadow (no device request) and from the device.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "razaziz.h"
#include "rb24sim.h"

namespace {

constexpr uint32_t device_size = 16u << 20;

// One device for the whole run: the library keeps its handle across
// configurations, as an application does.
void configure(uint32_t mode) {
    static const bool attached = rb24sim_attach(device_size) == 0;
    if (!attached || vem_sram_access(mode) != 0) {
        std::fprintf(stderr, "cannot configure mode %u\n", mode);
        std::abort();
    }
}

// A benchmark of calls that fail measures nothing.
template <typename Result> void expect(Result got, Result wanted) {
    if (got != wanted) {
        std::fprintf(stderr, "transfer failed\n");
        std::abort();
    }
}

void block_read(benchmark::State &state) {
    const auto mode = static_cast<uint32_t>(state.range(0));
    const auto length = static_cast<uint32_t>(state.range(1));
    configure(mode);
    std::vector<uint8_t> buffer(length);
    expect(vem_sram_read(1, buffer.data(), length), static_cast<int32_t>(length));
    for (auto _ : state)
        benchmark::DoNotOptimize(vem_sram_read(1, buffer.data(), length));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

void block_write(benchmark::State &state) {
    const auto mode = static_cast<uint32_t>(state.range(0));
    const auto length = static_cast<uint32_t>(state.range(1));
    configure(mode);
    std::vector<uint8_t> buffer(length, 0xA5);
    expect(vem_sram_write(1, buffer.data(), length), static_cast<int32_t>(length));
    for (auto _ : state)
        benchmark::DoNotOptimize(vem_sram_write(1, buffer.data(), length));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}

void scalar_read(benchmark::State &state) {
    configure(static_cast<uint32_t>(state.range(0)));
    expect(vem_sram_writeword(0, 0x1234), uint8_t{0});
    expect(vem_sram_readword(0), 0x1234);
    uint32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vem_sram_readword(offset));
        offset = (offset + 2) & 0xFFFF;
    }
}

void scalar_write(benchmark::State &state) {
    configure(static_cast<uint32_t>(state.range(0)));
    expect(vem_sram_writeword(0, 0), uint8_t{0});
    uint32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vem_sram_writeword(offset, offset));
        offset = (offset + 2) & 0xFFFF;
    }
}

constexpr int64_t plain = 0;
constexpr int64_t mirror = SRAM_MODE_MIRROR;
constexpr int64_t dual = SRAM_MODE_DUAL;
constexpr int64_t direct = SRAM_MODE_DIRECT;

BENCHMARK(block_read)
    ->ArgsProduct({{plain, mirror, dual, mirror | direct}, {64, 4096, 1 << 20}})
    ->ArgNames({"mode", "length"});
BENCHMARK(block_write)
    ->ArgsProduct({{plain, mirror, dual, mirror | SRAM_MODE_VERIFY}, {64, 4096, 1 << 20}})
    ->ArgNames({"mode", "length"});
BENCHMARK(scalar_read)->Arg(plain)->Arg(mirror)->Arg(dual)->Arg(mirror | direct)->ArgName("mode");
BENCHMARK(scalar_write)->Arg(plain)->Arg(mirror)->Arg(dual)->ArgName("mode");

} // namespace

BENCHMARK_MAIN();
