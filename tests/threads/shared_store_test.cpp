// One configured library shared by several threads, in every layout. Each
// thread owns a range of the store and moves blocks and single values in
// it, and all of them append to the one exception log. Every thread reads
// back what it wrote, the log's count ends at the number of appends modulo
// the ring with every slot holding an appended code, and the shadow ends
// equal to the device.
#include <atomic>

#include "sram_fixture.h"
#include "threads.h"

namespace {

constexpr uint32_t device_size = 64 * 1024;
constexpr int threads = 4;
constexpr int rounds = 40;
constexpr uint32_t range = 256; // logical bytes each thread owns, from 256 * thread
constexpr uint32_t log_slots = 127;

struct layout_mode {
    const char *name;
    uint32_t mode;
};

class shared_store : public sram_test, public ::testing::WithParamInterface<layout_mode> {
  protected:
    // The whole usable store as the mode reads it.
    bytes store(uint32_t mode) {
        EXPECT_EQ(sram().vem_sram_access(mode), 0);
        const auto usable = static_cast<uint32_t>(sram().vem_sram_size());
        bytes out(usable);
        EXPECT_EQ(sram().vem_sram_read(0, out.data(), usable), static_cast<int32_t>(usable));
        return out;
    }
};

// A thread's calls in one round, each checked against what it wrote; false
// at the first call that went wrong.
bool one_round(const razaziz_api &s, int thread, int round) {
    const uint32_t base = range * static_cast<uint32_t>(thread);
    const auto seed = static_cast<uint8_t>(thread * rounds + round);
    const uint32_t word_at = base + 2 * static_cast<uint32_t>(round % 16);
    const uint32_t value = 0x01000193u * (seed + 1u);
    if (s.vem_sram_writeword(word_at, value) != 0 ||
        s.vem_sram_readword(word_at) != static_cast<int32_t>(value & 0xFFFF))
        return false;
    if (s.vem_sram_writebyte(word_at + 33, seed) != 0 || s.vem_sram_readbyte(word_at + 33) != seed)
        return false;
    if (s.vem_sram_writedword(word_at + 64, value) != 0 ||
        static_cast<uint32_t>(s.vem_sram_readdword(word_at + 64)) != value)
        return false;
    s.vem_sram_writeexception(static_cast<uint32_t>(thread + 1));
    sram_inventory record;
    if (s.vem_sram_inventory(&record) != 0 || s.sram_validation_res(base, range) != 0)
        return false;
    const bytes data = pattern(range, seed);
    bytes got(range);
    return s.vem_sram_write(base, data.data(), range) == static_cast<int32_t>(range) &&
           s.vem_sram_read(base, got.data(), range) == static_cast<int32_t>(range) && got == data;
}

TEST_P(shared_store, ThreadsKeepToTheirRanges) {
    const uint32_t mode = GetParam().mode;
    attach(device_size);
    configure(mode & ~SRAM_MODE_DIRECT); // a shadow to compare at the end, also for direct modes
    configure(mode);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    ASSERT_GE(sram().vem_sram_size(), static_cast<int32_t>(range * threads));

    std::atomic<int> wrong{0};
    run_together(threads, [&](int t) {
        for (int round = 0; round < rounds; ++round) {
            if (!one_round(sram(), t, round)) {
                ++wrong;
                return;
            }
        }
    });
    EXPECT_EQ(wrong.load(), 0);

    constexpr uint32_t appends = threads * rounds;
    bytes log(log_slots + 1);
    ASSERT_EQ(sram().vem_sram_read_SAS(0, log.data(), log_slots + 1), 128);
    EXPECT_EQ(log[0], (appends - 1) % log_slots + 1) << "the slot written last";
    for (uint32_t slot = 1; slot <= log_slots; ++slot) {
        EXPECT_GE(log[slot], 1) << "slot " << slot;
        EXPECT_LE(log[slot], threads) << "slot " << slot;
    }

    const bytes from_shadow = store(mode & ~SRAM_MODE_DIRECT);
    const bytes from_device = store(mode | SRAM_MODE_DIRECT);
    EXPECT_TRUE(from_shadow == from_device) << "the shadow differs from the device";
    for (uint32_t t = 0; t < threads; ++t) {
        const auto last = static_cast<uint8_t>(t * rounds + rounds - 1);
        const auto first = from_device.begin() + static_cast<std::ptrdiff_t>(range * t);
        EXPECT_TRUE(bytes(first, first + range) == pattern(range, last)) << "thread " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, shared_store,
    ::testing::Values(layout_mode{"plain", 0},
                      layout_mode{"plain_direct_verify", SRAM_MODE_DIRECT | SRAM_MODE_VERIFY},
                      layout_mode{"mirrored", SRAM_MODE_MIRROR},
                      layout_mode{"mirrored_direct_verify",
                                  SRAM_MODE_MIRROR | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY},
                      layout_mode{"nocheck", SRAM_MODE_NOCHECK},
                      layout_mode{"dual", SRAM_MODE_DUAL},
                      layout_mode{"dual_direct_verify",
                                  SRAM_MODE_DUAL | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY}),
    [](const ::testing::TestParamInfo<layout_mode> &p) { return std::string(p.param.name); });

} // namespace
