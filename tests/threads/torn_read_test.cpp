// Reads that the shadow serves without the library lock, beside a writer.
// The writer stores values whose parts must agree: double-words x | x << 16
// and blocks of one byte value (in the store, the SAS area and the reserved
// block), placed so that their device bytes straddle a cache line. A read that sees part of a
// write, in any layout, shows as halves or bytes that differ, or as a failure (the dual-bank
// layout's banks disagreeing); none may appear. The writer runs flat out until every reader has
// made its reads, so a reader that retried for ever would hang the case instead of finishing.
#include <algorithm>
#include <atomic>

#include "sram_fixture.h"
#include "threads.h"

namespace {

constexpr uint32_t device_size = 64 * 1024;
constexpr int readers = 3;

// Where blocks go: the ordinary store, the SAS area, the reserved block.
enum class region { store, sas, reserved };

struct torn_case {
    const char *name;
    uint32_t mode;
    bool block;      // block reads and writes, else double-words
    uint32_t offset; // offset in the region, its device bytes across a cache line
    uint32_t length; // bytes of a block
    int reads;       // per reader
    region where = region::store;
};

void PrintTo(const torn_case &c, std::ostream *out) {
    *out << c.name;
}

class torn_reads : public sram_test, public ::testing::WithParamInterface<torn_case> {};

// One write of the writer's nth value. Double-words skip 0xFFFFFFFF, which
// a read returns as its failure value: a writer far ahead of slow readers
// reaches it.
bool write_value(const razaziz_api &s, const torn_case &c, uint32_t n, bytes &block) {
    if (!c.block)
        return s.vem_sram_writedword(c.offset, (n % 0xFFFF) * 0x10001u) == 0;
    std::fill(block.begin(), block.end(), static_cast<uint8_t>(n));
    const auto write = c.where == region::sas        ? s.vem_sram_write_SAS
                       : c.where == region::reserved ? s.vem_sram_write_res
                                                     : s.vem_sram_write;
    return write(c.offset, block.data(), c.length) == static_cast<int32_t>(c.length);
}

// One read: false when it saw parts of different writes or failed.
bool read_whole(const razaziz_api &s, const torn_case &c, bytes &block) {
    if (!c.block) {
        const auto value = static_cast<uint32_t>(s.vem_sram_readdword(c.offset));
        return value != 0xFFFFFFFFu && (value & 0xFFFF) == value >> 16;
    }
    const auto read = c.where == region::sas        ? s.vem_sram_read_SAS
                      : c.where == region::reserved ? s.vem_sram_read_res
                                                    : s.vem_sram_read;
    if (read(c.offset, block.data(), c.length) != static_cast<int32_t>(c.length))
        return false;
    return std::count(block.begin(), block.end(), block[0]) ==
           static_cast<std::ptrdiff_t>(c.length);
}

TEST_P(torn_reads, readers_never_see_part_of_a_write) {
    const torn_case c = GetParam();
    attach(device_size);
    configure(c.mode);
    if (c.where == region::sas) {
        ASSERT_EQ(sram().vem_sas_registration(), 0);
    }
    bytes first(c.length);
    ASSERT_TRUE(write_value(sram(), c, 0, first));

    std::atomic<int> reading{readers};
    std::atomic<int> torn{0};
    std::atomic<int> failed_writes{0};
    run_together(readers + 1, [&](int t) {
        bytes block(c.length);
        if (t == readers) {
            for (uint32_t n = 1; reading.load() != 0; ++n)
                if (!write_value(sram(), c, n, block))
                    ++failed_writes;
            return;
        }
        for (int i = 0; i < c.reads; ++i)
            if (!read_whole(sram(), c, block))
                ++torn;
        --reading;
    });
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(failed_writes.load(), 0);
}

// Device offsets straddle the line at 64: plain bytes 62-65, mirrored
// double-words 60-67 (logical 30), blocks from the middle of a line.
INSTANTIATE_TEST_SUITE_P(
    layouts, torn_reads,
    ::testing::Values(torn_case{"plain_dword", 0, false, 62, 0, 20000},
                      torn_case{"mirrored_dword", SRAM_MODE_MIRROR, false, 30, 0, 20000},
                      torn_case{"dual_dword", SRAM_MODE_DUAL, false, 30, 0, 20000},
                      torn_case{"plain_block", 0, true, 32, 256, 20000},
                      torn_case{"mirrored_block", SRAM_MODE_MIRROR, true, 16, 256, 20000},
                      torn_case{"dual_block", SRAM_MODE_DUAL, true, 16, 256, 20000},
                      torn_case{"mirrored_long_block", SRAM_MODE_MIRROR, true, 16, 16384, 1000},
                      torn_case{"dual_sas_block", SRAM_MODE_DUAL, true, 16, 256, 20000,
                                region::sas},
                      torn_case{"mirrored_reserved_block", SRAM_MODE_MIRROR, true, 16, 256, 20000,
                                region::reserved}),
    [](const ::testing::TestParamInfo<torn_case> &p) { return std::string(p.param.name); });

} // namespace
