// Block reads: the pieces of a mirrored range and the one fetch per bank
// that brings them, the comparison of the copies, and the two banks.
#include "transfer_support.h"

namespace {

class block_read : public transfer_test {};

struct fetch_case {
    uint32_t offset;
    uint32_t length;
    uint32_t first;   // device offset of the first double-word fetched
    uint32_t fetched; // bytes fetched: every double-word holding a requested byte
};

void PrintTo(const fetch_case &c, std::ostream *os) {
    *os << "offset " << c.offset << ", length " << c.length;
}

class mirrored_fetch : public transfer_test, public ::testing::WithParamInterface<fetch_case> {};

// Every mirrored mode reads the same bytes: from the device one request pair
// per bank, from the copy none. Bank B's bytes are what the caller gets.
TEST_P(mirrored_fetch, BringsEveryPieceInOneTransfer) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const fetch_case c = GetParam();
    const bytes logical = pattern(MiB / 2);
    poke(0, mirror_image(logical));
    for (uint32_t mode : {SRAM_MODE_MIRROR, SRAM_MODE_MIRROR | SRAM_MODE_DIRECT,
                          SRAM_MODE_NOCHECK | SRAM_MODE_DIRECT, SRAM_MODE_DUAL,
                          SRAM_MODE_DUAL | SRAM_MODE_DIRECT}) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        const uint32_t from = c.offset + ((mode & SRAM_MODE_DUAL) ? MiB / 4 : 0);
        bytes buffer(c.length + 4, 0xEE);
        EXPECT_EQ(sram().vem_sram_read(c.offset, buffer.data(), c.length),
                  static_cast<int32_t>(c.length));
        bytes want(logical.data() + from, logical.data() + from + c.length);
        want.resize(c.length + 4, 0xEE);
        EXPECT_TRUE(same_bytes(buffer, want));

        lines expected;
        if (mode & SRAM_MODE_DIRECT) {
            expected = {"set " + std::to_string(c.first),
                        "read " + std::to_string(c.first) + " " + std::to_string(c.fetched)};
            if (mode & SRAM_MODE_DUAL)
                expected = joined(expected, moved(expected, bank_b_device));
        }
        EXPECT_EQ(requests(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, mirrored_fetch,
                         ::testing::Values(fetch_case{0, 1, 0, 4}, // tail byte alone
                                           fetch_case{1, 1, 0, 4}, // lead byte alone
                                           fetch_case{2, 1, 4, 4}, fetch_case{3, 1, 4, 4},
                                           fetch_case{0, 2, 0, 4},  // one word
                                           fetch_case{1, 2, 0, 8},  // lead and tail
                                           fetch_case{6, 3, 12, 8}, // word and tail
                                           fetch_case{1, 4, 0, 12}, // lead, word, tail
                                           fetch_case{1, 5, 0, 12}, // lead, two words
                                           fetch_case{3, 6, 4, 16}, fetch_case{2, 1000, 4, 2000},
                                           fetch_case{1, 1001, 0, 2004},
                                           fetch_case{5, 1000, 8, 2004},
                                           fetch_case{MiB / 4 - 3, 3, MiB / 2 - 8, 8}));

// The plain layout moves the bytes as they are, at any alignment, in one
// transfer straight into the caller's buffer.
TEST_F(block_read, PlainRangesAreOneTransfer) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const bytes device = pattern(MiB);
    poke(0, device);
    const std::pair<uint32_t, uint32_t> ranges[] = {{0, 1}, {3, 5}, {1, 1000}, {MiB - 7, 7}};
    for (uint32_t mode : {plain_mode, SRAM_MODE_DIRECT}) {
        configure(mode);
        for (const auto &[offset, length] : ranges) {
            SCOPED_TRACE(mode_text(mode) + " offset " + std::to_string(offset));
            bytes buffer(length);
            EXPECT_EQ(sram().vem_sram_read(offset, buffer.data(), length),
                      static_cast<int32_t>(length));
            EXPECT_TRUE(
                same_bytes(buffer, bytes(device.data() + offset, device.data() + offset + length)));
            const std::string at = std::to_string(offset);
            const lines fetch = {"set " + at, "read " + at + " " + std::to_string(length)};
            EXPECT_EQ(requests(), (mode & SRAM_MODE_DIRECT) ? fetch : lines{});
            forget_requests();
        }
    }
}

struct difference_case {
    uint32_t offset;
    uint32_t length;
    uint32_t altered; // the device byte changed after the range was stored
    uint32_t placed;  // bytes placed before the difference; length when it does not count
};

void PrintTo(const difference_case &c, std::ostream *os) {
    *os << "offset " << c.offset << ", length " << c.length << ", device byte " << c.altered
        << " altered";
}

class copies_differ : public transfer_test,
                      public ::testing::WithParamInterface<difference_case> {};

// A piece whose copies differ ends the read: the pieces before it are in
// the buffer and nothing behind it is touched. Without the comparison the
// buffer takes copy 1 throughout.
TEST_P(copies_differ, StopsAtTheDifference) {
    const difference_case c = GetParam();
    const bytes logical = pattern(4096);
    bytes device = mirror_image(logical);
    device[c.altered] ^= 0x40;
    poke(0, device);
    for (uint32_t mode : {SRAM_MODE_MIRROR, SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, SRAM_MODE_NOCHECK,
                          SRAM_MODE_NOCHECK | SRAM_MODE_DIRECT}) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        bytes buffer(c.length, 0xEE);
        const int32_t got = sram().vem_sram_read(c.offset, buffer.data(), c.length);
        bytes want(c.length, 0xEE);
        if (mode & SRAM_MODE_NOCHECK) {
            // Copy 1 of logical byte o lies at device offset 2·o − (o & 1).
            for (uint32_t i = 0; i < c.length; ++i) {
                const uint32_t o = c.offset + i;
                want[i] = device[copy1_at(o)];
            }
            EXPECT_EQ(got, static_cast<int32_t>(c.length));
        } else {
            std::copy_n(logical.data() + c.offset, c.placed, want.begin());
            EXPECT_EQ(got, c.placed == c.length ? static_cast<int32_t>(c.length) : 0);
        }
        EXPECT_TRUE(same_bytes(buffer, want));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, copies_differ,
    ::testing::Values(difference_case{0, 6, 6, 2},  // copy 2 of the second word
                      difference_case{0, 6, 4, 2},  // copy 1 of the second word
                      difference_case{1, 4, 3, 0},  // the lead byte
                      difference_case{1, 4, 2, 4},  // the lead edge's other byte
                      difference_case{1, 4, 10, 3}, // the tail byte
                      difference_case{1, 4, 11, 4}, // the tail edge's other byte
                      difference_case{2, 1, 6, 0},  // a single byte
                      difference_case{3, 1, 6, 1},  // a single byte, its other half
                      difference_case{0, 1000, 4 * 63 + 3, 126},
                      difference_case{0, 1000, 4 * 64, 128},
                      difference_case{1, 1000, 4 * 131 + 2, 261}));

// Dual-bank reads take both banks into the same buffer and compare them
// not: bank B alone decides.
TEST_F(block_read, BankBDecides) {
    RAZAZIZ_NEEDS_FAULTS();
    const bytes bank = pattern(MiB / 4);
    bytes device = mirror_image(bank);
    poke(0, device);
    poke(bank_b_device, device);
    const uint32_t at = 100;
    const uint32_t length = 9;
    const bytes want(bank.begin() + at, bank.begin() + at + length);
    configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT);

    {
        SCOPED_TRACE("bank A's copies differ");
        poke(2 * at + 2, {0x00});
        bytes buffer(length);
        EXPECT_EQ(sram().vem_sram_read(at, buffer.data(), length), static_cast<int32_t>(length));
        EXPECT_EQ(buffer, want);
        poke(0, device);
    }
    {
        SCOPED_TRACE("bank A's read fails");
        fail_request(RB24SIM_READ, 1);
        bytes buffer(length);
        EXPECT_EQ(sram().vem_sram_read(at, buffer.data(), length), static_cast<int32_t>(length));
        EXPECT_EQ(buffer, want);
    }
    {
        SCOPED_TRACE("bank B's copies differ");
        poke(bank_b_device + 2 * at + 2, {0x00});
        bytes buffer(length);
        EXPECT_EQ(sram().vem_sram_read(at, buffer.data(), length), 0);
    }
}

// Dual-bank reads from the shadow leave what the two passes from the device
// leave: bank B's pieces up to its first difference, then bank A's up to
// its own, and bank B's result; also without the comparison of copies.
// Each case plants a difference in copy 2 of a piece of either bank (none
// when the piece is past the range), in a range of many blocks of words.
TEST_F(block_read, DualBankFromTheShadowLeavesWhatBothPassesLeave) {
    struct range {
        uint32_t offset;
        uint32_t length;
    };
    const range ranges[] = {{1, 203}, {0, 64}, {2, 1}, {3, 1}, {6, 130}};
    const uint32_t pieces[] = {0, 1, 5, 40, 66, 100, 102, 1000};
    const bytes bank_a = mirror_image(pattern(MiB / 4, 1));
    const bytes bank_b = mirror_image(pattern(MiB / 4, 2));
    for (const range r : ranges) {
        const uint32_t first = 4 * (r.offset / 2);
        const uint32_t dwords = (r.offset + r.length + 1) / 2 - r.offset / 2;
        for (const uint32_t in_a : pieces) {
            for (const uint32_t in_b : pieces) {
                SCOPED_TRACE("offset " + std::to_string(r.offset) + ", difference in bank A at " +
                             std::to_string(in_a) + ", in bank B at " + std::to_string(in_b));
                bytes image = bank_a;
                const uint32_t copy2 = r.offset % 2 ? 3 : 2; // of the lead byte, else of byte 0
                if (in_a < dwords)
                    image[first + 4 * in_a + (in_a == 0 ? copy2 : 2)] ^= 0x40;
                poke(0, image);
                image = bank_b;
                if (in_b < dwords)
                    image[first + 4 * in_b + (in_b == 0 ? copy2 : 2)] ^= 0x40;
                poke(bank_b_device, image);
                reload();
                for (const uint32_t check : {0u, SRAM_MODE_NOCHECK}) {
                    configure(SRAM_MODE_DUAL | check);
                    bytes from_shadow(r.length + 8, 0xEE);
                    const int32_t shadow_result =
                        sram().vem_sram_read(r.offset, from_shadow.data() + 4, r.length);
                    EXPECT_EQ(requests(), lines{});
                    configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT | check);
                    bytes from_device(r.length + 8, 0xEE);
                    EXPECT_EQ(shadow_result,
                              sram().vem_sram_read(r.offset, from_device.data() + 4, r.length));
                    EXPECT_TRUE(same_bytes(from_shadow, from_device));
                }
            }
        }
    }
}

} // namespace
