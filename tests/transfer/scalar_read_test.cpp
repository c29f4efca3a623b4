// Scalar reads: the one fetch of each width and layout, the comparison of
// the copies and of the banks, the guard over the SAS area and the end of
// the device.
#include "transfer_support.h"

namespace {

enum layout { plain, mirror, dual };

struct fetch_case {
    layout in;
    uint32_t width;
    uint32_t offset;
    uint32_t dev; // device offset of the fetch (bank A's in the dual-bank layout)
    uint32_t n;   // bytes fetched
};

void PrintTo(const fetch_case &c, std::ostream *os) {
    *os << (c.in == plain    ? "plain"
            : c.in == mirror ? "mirror"
                             : "dual")
        << ", width " << c.width << " at " << c.offset;
}

class scalar_fetch : public transfer_test, public ::testing::WithParamInterface<fetch_case> {};

// The value is the logical bytes at the offset, little-endian, fetched once
// per bank from the device or taken from the copy.
TEST_P(scalar_fetch, ReadsTheValueInOneFetch) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const fetch_case c = GetParam();
    const bytes logical = pattern(c.in == plain ? MiB : c.in == mirror ? MiB / 2 : MiB / 4);
    poke(0, c.in == plain ? logical : mirror_image(logical));
    if (c.in == dual)
        poke(bank_b_device, mirror_image(logical));
    std::vector<uint32_t> modes = {plain_mode, SRAM_MODE_DIRECT};
    if (c.in != plain) {
        const uint32_t base = c.in == mirror ? SRAM_MODE_MIRROR : SRAM_MODE_DUAL;
        modes = {base, base | SRAM_MODE_DIRECT, base | SRAM_MODE_DIRECT | SRAM_MODE_NOCHECK};
    }
    const lines fetch = {"set " + std::to_string(c.dev),
                         "read " + std::to_string(c.dev) + " " + std::to_string(c.n)};
    for (uint32_t mode : modes) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        EXPECT_EQ(read_value(c.width, c.offset), le_value(logical, c.offset, c.width));
        lines expected;
        if (mode & SRAM_MODE_DIRECT)
            expected = c.in == dual ? joined(fetch, moved(fetch, bank_b_device)) : fetch;
        EXPECT_EQ(requests(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, scalar_fetch,
    ::testing::Values(fetch_case{plain, 1, 4, 4, 4}, fetch_case{plain, 1, 7, 4, 4},
                      fetch_case{plain, 2, 4, 4, 4}, fetch_case{plain, 2, 6, 4, 4},
                      fetch_case{plain, 2, 7, 4, 5}, // across double-words
                      fetch_case{plain, 4, 0, 0, 4}, fetch_case{plain, 4, 7, 7, 4}, // unaligned
                      fetch_case{mirror, 1, 4, 8, 4}, fetch_case{mirror, 1, 5, 8, 4},
                      fetch_case{mirror, 2, 6, 12, 8},
                      fetch_case{mirror, 2, 7, 12, 8}, // two mirrored words
                      fetch_case{mirror, 4, 4, 8, 8}, fetch_case{dual, 1, 5, 8, 4},
                      fetch_case{dual, 2, 7, 12, 8}, fetch_case{dual, 4, 4, 8, 8}));

class scalar_read : public transfer_test {};

// A mirrored double-word at an odd offset has no device double-word of its
// own: the read fails before any request.
TEST_F(scalar_read, MirroredDoubleWordAtAnOddOffsetFails) {
    poke(0, mirror_image(pattern(64)));
    for (uint32_t mode :
         {SRAM_MODE_MIRROR, SRAM_MODE_MIRROR | SRAM_MODE_DIRECT,
          SRAM_MODE_NOCHECK | SRAM_MODE_DIRECT, SRAM_MODE_DUAL | SRAM_MODE_DIRECT}) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        EXPECT_EQ(sram().vem_sram_readdword(5), -1);
        EXPECT_EQ(requests(), lines{});
    }
}

struct compare_case {
    uint32_t width;
    uint32_t offset;
    uint32_t altered; // device byte changed
    bool fails;       // whether it holds a copy of a byte the read returns
};

void PrintTo(const compare_case &c, std::ostream *os) {
    *os << "width " << c.width << " at " << c.offset << ", device byte " << c.altered << " altered";
}

class scalar_copies : public transfer_test, public ::testing::WithParamInterface<compare_case> {};

// Both copies of every byte the value uses are compared, and only those;
// without the comparison copy 1 is the value.
TEST_P(scalar_copies, CompareTheBytesTheValueUses) {
    const compare_case c = GetParam();
    bytes device = mirror_image(pattern(64));
    device[c.altered] ^= 0x10;
    poke(0, device);
    uint32_t copy1 = 0;
    for (uint32_t i = 0; i < c.width; ++i) {
        const uint32_t o = c.offset + i;
        copy1 |= uint32_t{device[copy1_at(o)]} << (8 * i);
    }
    for (uint32_t mode : {SRAM_MODE_MIRROR, SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, SRAM_MODE_NOCHECK,
                          SRAM_MODE_NOCHECK | SRAM_MODE_DIRECT}) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        const bool fails = c.fails && !(mode & SRAM_MODE_NOCHECK);
        EXPECT_EQ(read_value(c.width, c.offset), fails ? read_failure(c.width) : copy1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, scalar_copies,
    ::testing::Values(compare_case{1, 5, 11, true},  // copy 2
                      compare_case{1, 5, 9, true},   // copy 1
                      compare_case{1, 5, 10, false}, // the other byte's copy
                      compare_case{2, 6, 14, true}, compare_case{2, 6, 15, true},
                      compare_case{2, 7, 15, true}, // copy 2 of the low byte
                      compare_case{2, 7, 18, true}, // copy 2 of the high byte
                      compare_case{2, 7, 16, true}, // copy 1 of the high byte
                      compare_case{2, 7, 14, false}, compare_case{2, 7, 19, false},
                      compare_case{4, 4, 10, true}, compare_case{4, 4, 15, true}));

class bank_compare : public transfer_test {
  protected:
    void SetUp() override {
        transfer_test::SetUp();
        poke(0, mirror_image(logical));
        poke(bank_b_device, mirror_image(logical));
    }
    // Bank B's logical byte o, changed in both its copies.
    void change_bank_b(uint32_t o) const {
        const uint32_t dev = bank_b_device + copy1_at(o);
        poke(dev, {static_cast<uint8_t>(logical[o] ^ 0x21)});
        poke(dev + 2, {static_cast<uint8_t>(logical[o] ^ 0x21)});
    }
    const bytes logical = pattern(64);
};

// The banks must agree at the width of the read, also without the
// comparison of copies; bytes outside the width do not count.
TEST_F(bank_compare, BanksAgreeAtTheWidth) {
    change_bank_b(6);
    for (uint32_t mode : {SRAM_MODE_DUAL | SRAM_MODE_DIRECT, SRAM_MODE_DUAL,
                          SRAM_MODE_DUAL | SRAM_MODE_NOCHECK | SRAM_MODE_DIRECT}) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        EXPECT_EQ(sram().vem_sram_readbyte(6), 0xFF);
        EXPECT_EQ(sram().vem_sram_readword(6), -1);
        EXPECT_EQ(sram().vem_sram_readword(5), -1);
        EXPECT_EQ(sram().vem_sram_readdword(4), -1);
        EXPECT_EQ(sram().vem_sram_readbyte(7), logical[7]);
        EXPECT_EQ(read_value(2, 4), le_value(logical, 4, 2));
        EXPECT_EQ(read_value(2, 7), le_value(logical, 7, 2));
        EXPECT_EQ(read_value(4, 8), le_value(logical, 8, 4));
    }
}

// A failed bank A ends the read before bank B is fetched.
TEST_F(bank_compare, FailedBankAEndsTheRead) {
    RAZAZIZ_NEEDS_SIMULATOR();
    configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT);
    poke(10, {0x00}); // copy 2 of bank A's logical byte 4
    EXPECT_EQ(sram().vem_sram_readword(4), -1);
    EXPECT_EQ(requests(), (lines{"set 8", "read 8 8"}));
    forget_requests();
    poke(10, {logical[4]});
    poke(bank_b_device + 10, {0x00});
    EXPECT_EQ(sram().vem_sram_readword(4), -1);
    EXPECT_EQ(requests(), (lines{"set 8", "read 8 8", "set 524296", "read 524296 8"}));
}

struct guard_case {
    uint32_t mode;
    uint32_t width;
    uint32_t offset;
    bool guarded;
};

void PrintTo(const guard_case &c, std::ostream *os) {
    *os << mode_text(c.mode) << ", width " << c.width << " at " << c.offset;
}

class guard : public transfer_test, public ::testing::WithParamInterface<guard_case> {};

// Once the SAS area is registered, mirrored byte and word reads refuse the
// top 4096 device bytes even while the usable size still covers them;
// double-words and the plain layout are not guarded.
TEST_P(guard, RefusesTheAreaAfterARegistration) {
    const guard_case c = GetParam();
    const bool mirrored_layout = c.mode & (SRAM_MODE_MIRROR | SRAM_MODE_DUAL);
    for (bool sas : {true, false}) {
        SCOPED_TRACE(sas ? "vem_sas_registration" : "vem_res_mem_registration");
        reload();
        attach(MiB);
        if (c.mode & SRAM_MODE_DUAL) {
            const bytes bank_image = mirror_image(pattern(MiB / 4));
            poke(0, bank_image);
            poke(bank_b_device, bank_image);
        } else {
            poke(0, mirrored_layout ? mirror_image(pattern(MiB / 2)) : pattern(MiB));
        }
        configure(c.mode);
        EXPECT_NE(read_value(c.width, c.offset), read_failure(c.width)) << "before";
        EXPECT_EQ(sas ? sram().vem_sas_registration() : sram().vem_res_mem_registration(), 0);

        // The value as the device holds it now, bank A's in the dual-bank
        // layout: the registration may have emptied the log's count byte.
        const bytes device = peek(0, MiB);
        uint32_t now = 0;
        for (uint32_t i = 0; i < c.width; ++i) {
            const uint32_t o = c.offset + i;
            now |= uint32_t{device[mirrored_layout ? copy1_at(o) : o]} << (8 * i);
        }
        forget_requests();
        EXPECT_EQ(read_value(c.width, c.offset), c.guarded ? read_failure(c.width) : now);
        if (c.guarded && !(c.mode & SRAM_MODE_DUAL)) {
            EXPECT_EQ(requests(), lines{});
        }
    }
}

constexpr uint32_t mirror_direct = SRAM_MODE_MIRROR | SRAM_MODE_DIRECT;
constexpr uint32_t dual_direct = SRAM_MODE_DUAL | SRAM_MODE_DIRECT;
constexpr uint32_t top = MiB / 2; // mirrored logical size
constexpr uint32_t bank = MiB / 4;

INSTANTIATE_TEST_SUITE_P(Offsets, guard,
                         ::testing::Values(guard_case{mirror_direct, 1, top - 2048, true},
                                           guard_case{SRAM_MODE_MIRROR, 1, top - 2048, true},
                                           guard_case{mirror_direct, 1, top - 1, true},
                                           guard_case{mirror_direct, 2, top - 2048, true},
                                           guard_case{mirror_direct, 2, top - 2, true},
                                           guard_case{mirror_direct, 1, top - 2049, false},
                                           guard_case{mirror_direct, 2, top - 2050, false},
                                           guard_case{mirror_direct, 2, top - 2049, false},
                                           guard_case{mirror_direct, 4, top - 2048, false},
                                           guard_case{mirror_direct, 4, top - 4, false},
                                           guard_case{dual_direct, 1, bank - 2048, true},
                                           guard_case{dual_direct, 2, bank - 2, true},
                                           guard_case{dual_direct, 1, bank - 2049, false},
                                           guard_case{dual_direct, 4, bank - 4, false},
                                           guard_case{SRAM_MODE_DIRECT, 1, MiB - 1, false},
                                           guard_case{SRAM_MODE_DIRECT, 2, MiB - 4096, false}));

struct end_case {
    uint32_t device_size;
    uint32_t mode;
    uint32_t width;
    uint32_t offset;
    lines fetches;
};

void PrintTo(const end_case &c, std::ostream *os) {
    *os << mode_text(c.mode) << " on " << c.device_size << " bytes, width " << c.width << " at "
        << c.offset;
}

class device_end : public transfer_test, public ::testing::WithParamInterface<end_case> {};

// No fetch passes the end of the device: the mirrored word read of the last
// word takes its 4 bytes, a plain fetch is cut where the device ends.
TEST_P(device_end, FetchesOnlyBytesThatExist) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const end_case c = GetParam();
    attach(c.device_size);
    const bool mirrored_layout = c.mode & (SRAM_MODE_MIRROR | SRAM_MODE_DUAL);
    const bytes logical = pattern(mirrored_layout ? c.device_size / 2 : c.device_size);
    poke(0, mirrored_layout ? mirror_image(logical) : logical);
    if (c.mode & SRAM_MODE_DUAL)
        poke(c.device_size / 2,
             mirror_image(bytes(logical.data(), logical.data() + c.device_size / 4)));
    for (uint32_t mode : {c.mode, c.mode | SRAM_MODE_DIRECT}) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        EXPECT_EQ(read_value(c.width, c.offset), le_value(logical, c.offset, c.width));
        EXPECT_EQ(requests(), (mode & SRAM_MODE_DIRECT) ? c.fetches : lines{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, device_end,
    ::testing::Values(
        end_case{MiB, SRAM_MODE_MIRROR, 2, MiB / 2 - 2, {"set 1048572", "read 1048572 4"}},
        end_case{MiB,
                 SRAM_MODE_DUAL,
                 2,
                 MiB / 4 - 2,
                 {"set 524284", "read 524284 8", "set 1048572", "read 1048572 4"}},
        end_case{4098, SRAM_MODE_MIRROR, 2, 2046, {"set 4092", "read 4092 4"}},
        end_case{4098, plain_mode, 2, 4096, {"set 4096", "read 4096 2"}},
        end_case{4098, plain_mode, 1, 4097, {"set 4096", "read 4096 2"}},
        end_case{4099, plain_mode, 2, 4097, {"set 4096", "read 4096 3"}},
        end_case{4101, plain_mode, 2, 4099, {"set 4096", "read 4096 5"}}));

} // namespace
