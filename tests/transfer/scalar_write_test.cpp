// Scalar writes: the one positioned write of each width and layout, the old
// bytes it keeps, the read-back verification and the two banks.
#include "transfer_support.h"

namespace {

// Device byte i starts as 0x80 + i in the first 64 bytes of each bank's
// half, so that a window shows which old byte went where.
bytes numbered() {
    bytes out(64);
    for (uint32_t i = 0; i < 64; ++i)
        out[i] = static_cast<uint8_t>(0x80 + i);
    return out;
}

class scalar_write : public transfer_test {
  protected:
    void start(uint32_t mode) {
        reload();
        attach(MiB);
        poke(0, numbered());
        poke(bank_b_device, numbered());
        configure_with_copy(mode);
    }

    // The device at both halves' first 64 bytes, and the copy the same.
    void expect_device(const bytes &low, const bytes &high) {
        EXPECT_EQ(peek(0, 64), low) << "bank A";
        EXPECT_EQ(peek(bank_b_device, 64), high) << "bank B";
        EXPECT_EQ(copy_image(0, 64), peek(0, 64)) << "copy, bank A";
        EXPECT_EQ(copy_image(bank_b_device, 64), peek(bank_b_device, 64)) << "copy, bank B";
    }
};

enum layout { plain, mirror, dual };

struct write_case {
    layout in;
    uint32_t width;
    uint32_t offset;
    uint32_t value; // higher bits than the width's are set and must be dropped
    uint32_t dev;   // device offset of the write (bank A's)
    bytes window;   // the bytes at dev afterwards; their count is the write's length
};

void PrintTo(const write_case &c, std::ostream *os) {
    *os << "width " << c.width << " at " << c.offset;
}

class scalar_store : public scalar_write, public ::testing::WithParamInterface<write_case> {};

TEST_P(scalar_store, WritesOnceKeepingTheOtherBytes) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const write_case c = GetParam();
    std::vector<uint32_t> modes = {plain_mode, SRAM_MODE_DIRECT, SRAM_MODE_VERIFY,
                                   SRAM_MODE_DIRECT | SRAM_MODE_VERIFY};
    if (c.in == mirror)
        modes = {SRAM_MODE_MIRROR, SRAM_MODE_MIRROR | SRAM_MODE_DIRECT,
                 SRAM_MODE_MIRROR | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY,
                 SRAM_MODE_NOCHECK | SRAM_MODE_VERIFY};
    if (c.in == dual)
        modes = {SRAM_MODE_DUAL, SRAM_MODE_DUAL | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY};
    const std::string at = std::to_string(c.dev);
    const std::string n = std::to_string(c.window.size());
    // Mirrored bytes and words keep old bytes, fetched from the device only
    // when the mode reads from it; double-words keep none.
    const bool keeps_old = c.in != plain && c.width < 4;
    for (uint32_t mode : modes) {
        SCOPED_TRACE(mode_text(mode));
        start(mode);
        EXPECT_EQ(write_value(c.width, c.offset, c.value), 0);

        lines pass;
        if (keeps_old && (mode & SRAM_MODE_DIRECT))
            pass = {"set " + at, "read " + at + " " + n};
        pass = joined(pass, {"set " + at, "write " + at + " " + n});
        if (mode & SRAM_MODE_VERIFY)
            pass = joined(pass, {"set " + at, "read " + at + " " + n});
        if (c.in == dual)
            pass = joined(pass, moved(pass, bank_b_device));
        EXPECT_EQ(requests(), pass);

        bytes written = numbered();
        std::copy(c.window.begin(), c.window.end(), written.data() + c.dev);
        expect_device(written, c.in == dual ? written : numbered());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, scalar_store,
    ::testing::Values(
        write_case{plain, 1, 5, 0xABCD12, 5, {0x12}},
        write_case{plain, 2, 7, 0xFF3456, 7, {0x56, 0x34}},
        write_case{plain, 4, 1, 0x11223344, 1, {0x44, 0x33, 0x22, 0x11}},
        write_case{mirror, 1, 4, 0x1C3C, 8, {0x3C, 0x89, 0x3C, 0x8B}},
        write_case{mirror, 1, 5, 0x1C3C, 8, {0x88, 0x3C, 0x8A, 0x3C}},
        // The old double-word's copies differed; both are replaced.
        write_case{mirror, 2, 6, 0xFF1234, 12, {0x34, 0x12, 0x34, 0x12}},
        write_case{mirror, 2, 7, 0xFF1234, 12, {0x8C, 0x34, 0x8E, 0x34, 0x12, 0x91, 0x12, 0x93}},
        write_case{mirror, 4, 4, 0x11223344, 8, {0x44, 0x33, 0x44, 0x33, 0x22, 0x11, 0x22, 0x11}},
        write_case{dual, 1, 5, 0x3C, 8, {0x88, 0x3C, 0x8A, 0x3C}},
        write_case{dual, 2, 7, 0x1234, 12, {0x8C, 0x34, 0x8E, 0x34, 0x12, 0x91, 0x12, 0x93}},
        write_case{dual, 4, 4, 0x11223344, 8, {0x44, 0x33, 0x44, 0x33, 0x22, 0x11, 0x22, 0x11}}));

TEST_F(scalar_write, MirroredDoubleWordAtAnOddOffsetFails) {
    for (uint32_t mode : {SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, SRAM_MODE_DUAL}) {
        SCOPED_TRACE(mode_text(mode));
        start(mode);
        EXPECT_EQ(sram().vem_sram_writedword(5, 0x11223344), 0xFF);
        EXPECT_EQ(requests(), lines{});
        expect_device(numbered(), numbered());
    }
}

struct verify_case {
    uint32_t mode;
    uint32_t width;
    uint32_t offset;
    uint32_t stuck; // a device byte that ignores writes
    bool fails;
};

void PrintTo(const verify_case &c, std::ostream *os) {
    *os << mode_text(c.mode) << ", width " << c.width << " at " << c.offset << ", device byte "
        << c.stuck << " stuck";
}

class scalar_verification : public scalar_write,
                            public ::testing::WithParamInterface<verify_case> {};

// Every width and layout is read back into the copy and compared; the copy
// then holds what the device returned. Without the comparison of copies
// the read-back is still made but does not fail.
TEST_P(scalar_verification, ReadsBackAndCompares) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const verify_case c = GetParam();
    reload();
    attach(MiB);
    rb24sim_stick(c.stuck, 0x5A);
    configure_with_copy(c.mode);
    EXPECT_EQ(write_value(c.width, c.offset, 0x13243546), c.fails ? 0xFF : 0);
    const lines trace = requests();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().rfind("read ", 0), 0u) << "read back last";
    EXPECT_EQ(copy_image(0, 64), peek(0, 64));
}

constexpr uint32_t plain_verify = SRAM_MODE_VERIFY;
constexpr uint32_t mirror_verify = SRAM_MODE_MIRROR | SRAM_MODE_VERIFY;

INSTANTIATE_TEST_SUITE_P(
    StuckBytes, scalar_verification,
    ::testing::Values(
        verify_case{plain_verify, 1, 5, 5, true}, verify_case{plain_verify, 2, 7, 8, true},
        verify_case{plain_verify, 4, 1, 4, true}, verify_case{plain_verify, 4, 1, 5, false},
        verify_case{mirror_verify, 1, 5, 11, true}, verify_case{mirror_verify, 1, 5, 10, false},
        verify_case{mirror_verify, 2, 6, 14, true}, verify_case{mirror_verify, 2, 7, 18, true},
        verify_case{mirror_verify, 2, 7, 19, false}, verify_case{mirror_verify, 4, 4, 15, true},
        verify_case{mirror_verify | SRAM_MODE_DIRECT, 2, 7, 13, true},
        verify_case{SRAM_MODE_NOCHECK | SRAM_MODE_VERIFY, 1, 5, 11, false},
        verify_case{SRAM_MODE_DUAL | SRAM_MODE_VERIFY, 1, 5, bank_b_device + 11, true}));

// A write call that fails, moves fewer bytes than asked or stores some and
// fails fails the write; its range is then read back into the copy, which
// holds exactly what the device took.
TEST_F(scalar_write, CopyTakesOnlyWrittenBytes) {
    RAZAZIZ_NEEDS_SIMULATOR();
    struct failed_write {
        uint32_t fault;
        uint32_t stored; // bytes the device took
        const char *line;
    };
    const failed_write cases[] = {{RB24SIM_FAIL, 0, "write 8 4 fail"},
                                  {RB24SIM_SHORT, 1, "write 8 4=1"},
                                  {RB24SIM_SHORT, 3, "write 8 4=3"},
                                  {RB24SIM_TORN, 3, "write 8 4 fail"}};
    for (const failed_write &c : cases) {
        SCOPED_TRACE(c.line + std::string(", ") + std::to_string(c.stored) + " bytes stored");
        start(SRAM_MODE_MIRROR);
        rb24sim_inject(RB24SIM_WRITE, 1, c.fault, c.stored);
        EXPECT_EQ(sram().vem_sram_writebyte(4, 0x3C), 0xFF);
        EXPECT_EQ(requests(), (lines{"set 8", c.line, "set 8", "read 8 4"}));
        bytes want = numbered();
        const bytes window = {0x3C, 0x89, 0x3C};
        std::copy_n(window.begin(), c.stored, want.begin() + 8);
        expect_device(want, numbered());
    }
}

// Bank B is written only after bank A succeeded; a failed bank B leaves
// bank A holding the new value.
TEST_F(scalar_write, BankAFirst) {
    RAZAZIZ_NEEDS_FAULTS();
    const bytes written = {0x34, 0x12, 0x34, 0x12};
    for (uint32_t failing_write : {1u, 2u}) {
        SCOPED_TRACE(failing_write == 1 ? "bank A fails" : "bank B fails");
        start(SRAM_MODE_DUAL);
        fail_request(RB24SIM_WRITE, failing_write);
        EXPECT_EQ(sram().vem_sram_writeword(6, 0x1234), 0xFF);
        const lines bank_a_fails = {"set 12", "write 12 4 fail", "set 12", "read 12 4"};
        const lines bank_b_fails = {"set 12",     "write 12 4",
                                    "set 524300", "write 524300 4 fail",
                                    "set 524300", "read 524300 4"};
        if (on_simulator()) {
            EXPECT_EQ(requests(), failing_write == 1 ? bank_a_fails : bank_b_fails);
        }
        bytes bank_a = numbered();
        if (failing_write == 2)
            std::copy(written.begin(), written.end(), bank_a.begin() + 12);
        expect_device(bank_a, numbered());
    }
}

} // namespace
