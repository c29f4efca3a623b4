// Reads without the library lock across the changes of what they read:
// rounds of readers and a writer, each round in another mode, with a
// reconfiguration or a release between rounds (made while no call runs,
// as the calling order asks); and a power cut while they run, after which
// the library stops vouching for its shadow and turns reads to the device,
// which refuse. Under ThreadSanitizer (scripts/tsan.sh) every round is
// also checked for races.
#include <algorithm>
#include <atomic>

#include "sram_fixture.h"
#include "threads.h"

namespace {

constexpr uint32_t device_size = 64 * 1024;
constexpr int threads = 4; // one writer, the others read
constexpr uint32_t word_at = 30;
constexpr uint32_t block_at = 512;
constexpr uint32_t block = 64;

// The writer's values: double-words whose halves agree, blocks of one byte,
// never the failure values.
bool write_round(const razaziz_api &s, uint32_t n) {
    const bytes data(block, static_cast<uint8_t>(n % 0xFF));
    return s.vem_sram_writedword(word_at, (n & 0xFFFF) * 0x10001u) == 0 &&
           s.vem_sram_write(block_at, data.data(), block) == static_cast<int32_t>(block);
}

// A reader's calls: false when one saw part of a write. A refused or
// failed call is counted apart.
bool read_round(const razaziz_api &s, std::atomic<int> &failures) {
    const auto value = static_cast<uint32_t>(s.vem_sram_readdword(word_at));
    bytes got(block);
    const int32_t read = s.vem_sram_read(block_at, got.data(), block);
    const int32_t word = s.vem_sram_readword(word_at);
    const uint32_t byte = s.vem_sram_readbyte(block_at + 1);
    if (value == 0xFFFFFFFFu || read != static_cast<int32_t>(block) || word == -1 || byte == 0xFF)
        ++failures;
    if (value != 0xFFFFFFFFu && (value & 0xFFFF) != value >> 16)
        return false;
    return read != static_cast<int32_t>(block) ||
           std::count(got.begin(), got.end(), got[0]) == static_cast<std::ptrdiff_t>(block);
}

class reading_rounds : public sram_test {};

TEST_F(reading_rounds, readers_and_a_writer_between_reconfigurations_and_releases) {
    const uint32_t modes[] = {0, SRAM_MODE_MIRROR, SRAM_MODE_DUAL, SRAM_MODE_NOCHECK,
                              SRAM_MODE_MIRROR | SRAM_MODE_DIRECT};
    attach(device_size);
    std::atomic<int> torn{0};
    std::atomic<int> failures{0};
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        configure(modes[round % 5]);
        ASSERT_TRUE(write_round(sram(), 0));
        std::atomic<bool> writing{true};
        run_together(threads, [&](int t) {
            if (t == 0) {
                for (uint32_t n = 1; n < 300; ++n)
                    write_round(sram(), n);
                writing = false;
                return;
            }
            while (writing.load())
                if (!read_round(sram(), failures))
                    ++torn;
        });
        if (round % 2 == 1) {
            ASSERT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE), 0);
            EXPECT_EQ(sram().vem_sram_readdword(word_at), -1) << "released";
        }
    }
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(failures.load(), 0);
}

// A power cut makes a write fail and its read-back of the range fail too:
// the library is no longer configured while readers without the lock run.
// Each of their reads returns a whole value or refuses, never part of one.
TEST_F(reading_rounds, a_power_cut_turns_readers_to_refusals) {
    RAZAZIZ_NEEDS_SIMULATOR(); // cuts the power
    for (const uint32_t mode : {0u, SRAM_MODE_MIRROR, SRAM_MODE_DUAL}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        reload(); // the library keeps its handle from before the cut
        attach(device_size);
        configure(mode);
        ASSERT_TRUE(write_round(sram(), 0));
        std::atomic<int> torn{0};
        std::atomic<int> failures{0};
        std::atomic<bool> writing{true};
        rb24sim_cut_power_after(20000);
        run_together(threads, [&](int t) {
            if (t == 0) {
                for (uint32_t n = 1; write_round(sram(), n); ++n) {
                }
                writing = false;
                return;
            }
            while (writing.load())
                if (!read_round(sram(), failures))
                    ++torn;
        });
        EXPECT_EQ(torn.load(), 0);
        EXPECT_EQ(sram().vem_sram_readdword(word_at), -1) << "no longer configured";
        rb24sim_restore_power();
    }
}

} // namespace
