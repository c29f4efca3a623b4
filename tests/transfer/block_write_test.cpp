// Block writes: the pieces of a mirrored range with their edge double-words
// merged on the device, the plain transfer, the read-back verification and
// the two banks.
#include <cctype>

#include "transfer_support.h"

namespace {

class block_write : public transfer_test {
  protected:
    // A fresh library whose device and in-memory copy start as `device`.
    void start(uint32_t mode, const bytes &device) {
        reload();
        attach(MiB);
        poke(0, device);
        configure_with_copy(mode);
    }

    void expect_copy_is_device() {
        const bytes device = peek(0, MiB);
        EXPECT_TRUE(same_bytes(copy_image(0, MiB), device)) << "in-memory copy";
    }
};

struct write_case {
    uint32_t offset;
    uint32_t length;
    lines pass;     // requests of one pass without verification
    uint32_t first; // F: the first double-word the pass writes
    uint32_t bytes; // 4·D: every double-word it writes
};

void PrintTo(const write_case &c, std::ostream *os) {
    *os << "offset " << c.offset << ", length " << c.length;
}

class mirrored_write : public block_write, public ::testing::WithParamInterface<write_case> {};

// Each piece is written once; an edge double-word is read from the device,
// its byte merged into both copies and written back, so the other byte of
// that word keeps what the device held. Verification reads back every
// double-word of the pass once, after the last piece.
TEST_P(mirrored_write, WritesEachPieceOnce) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const write_case c = GetParam();
    const bytes old = pattern(MiB / 2, 1);
    const bytes source = pattern(c.length, 101);
    const lines read_back = {"set " + std::to_string(c.first),
                             "read " + std::to_string(c.first) + " " + std::to_string(c.bytes)};
    for (uint32_t mode : {SRAM_MODE_MIRROR, SRAM_MODE_MIRROR | SRAM_MODE_DIRECT,
                          SRAM_MODE_MIRROR | SRAM_MODE_VERIFY, SRAM_MODE_NOCHECK | SRAM_MODE_VERIFY,
                          SRAM_MODE_DUAL | SRAM_MODE_VERIFY}) {
        SCOPED_TRACE(mode_text(mode));
        start(mode, mirror_image(old));
        EXPECT_EQ(sram().vem_sram_write(c.offset, source.data(), c.length),
                  static_cast<int32_t>(c.length));

        lines pass = c.pass;
        if ((mode & SRAM_MODE_VERIFY) && !(mode & SRAM_MODE_NOCHECK))
            pass = joined(pass, read_back);
        bytes logical = old;
        std::copy(source.begin(), source.end(), logical.data() + c.offset);
        if (mode & SRAM_MODE_DUAL) {
            pass = joined(pass, moved(pass, bank_b_device));
            std::copy(source.begin(), source.end(), logical.data() + MiB / 4 + c.offset);
        }
        EXPECT_EQ(requests(), pass);
        EXPECT_TRUE(same_bytes(peek(0, MiB), mirror_image(logical))) << "device";
        expect_copy_is_device();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, mirrored_write,
    ::testing::Values(
        write_case{0, 1, {"set 0", "read 0 4", "set 0", "write 0 4"}, 0, 4},
        write_case{1, 1, {"set 0", "read 0 4", "set 0", "write 0 4"}, 0, 4},
        write_case{3, 1, {"set 4", "read 4 4", "set 4", "write 4 4"}, 4, 4},
        write_case{0, 4, {"set 0", "write 0 8"}, 0, 8},
        write_case{0, 5, {"set 0", "write 0 8", "set 8", "read 8 4", "set 8", "write 8 4"}, 0, 12},
        write_case{
            0, 7, {"set 0", "write 0 12", "set 12", "read 12 4", "set 12", "write 12 4"}, 0, 16},
        write_case{
            1,
            2,
            {"set 0", "read 0 4", "set 0", "write 0 4", "set 4", "read 4 4", "set 4", "write 4 4"},
            0,
            8},
        write_case{1, 3, {"set 0", "read 0 4", "set 0", "write 0 4", "set 4", "write 4 4"}, 0, 8},
        write_case{1,
                   4,
                   {"set 0", "read 0 4", "set 0", "write 0 4", "set 4", "write 4 4", "set 8",
                    "read 8 4", "set 8", "write 8 4"},
                   0,
                   12},
        write_case{
            6, 3, {"set 12", "write 12 4", "set 16", "read 16 4", "set 16", "write 16 4"}, 12, 8},
        write_case{5,
                   1000,
                   {"set 8", "read 8 4", "set 8", "write 8 4", "set 12", "write 12 1996",
                    "set 2008", "read 2008 4", "set 2008", "write 2008 4"},
                   8,
                   2004},
        write_case{MiB / 4 - 2, 2, {"set 524284", "write 524284 4"}, 524284, 4}));

TEST_F(block_write, PlainRangeIsOneTransfer) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const bytes old = pattern(MiB, 1);
    const bytes source = pattern(1001, 101);
    const uint32_t at = 3;
    for (uint32_t mode : {plain_mode, SRAM_MODE_DIRECT, SRAM_MODE_VERIFY}) {
        SCOPED_TRACE(mode_text(mode));
        start(mode, old);
        EXPECT_EQ(sram().vem_sram_write(at, source.data(), 1001), 1001);
        lines expected = {"set 3", "write 3 1001"};
        if (mode & SRAM_MODE_VERIFY)
            expected = joined(expected, {"set 3", "read 3 1001"});
        EXPECT_EQ(requests(), expected);
        bytes want = old;
        std::copy(source.begin(), source.end(), want.begin() + at);
        EXPECT_TRUE(same_bytes(peek(0, MiB), want));
        expect_copy_is_device();
    }
}

// The edges are merged with what the device holds, not with the copy, and
// the copy then takes the merged double-words.
TEST_F(block_write, EdgesMergeWithTheDevice) {
    start(SRAM_MODE_MIRROR, bytes(16, 0));
    poke(0, {0x11, 0x22, 0x11, 0x22});
    poke(8, {0x33, 0x44, 0x33, 0x44});
    const bytes source = {0xA0, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(sram().vem_sram_write(1, source.data(), 4), 4);
    const bytes want = {0x11, 0xA0, 0x11, 0xA0, 0xA1, 0xA2, 0xA1, 0xA2, 0xA3, 0x44, 0xA3, 0x44};
    EXPECT_EQ(peek(0, 12), want);
    EXPECT_EQ(copy_image(0, 12), want);
}

struct verify_case {
    const char *what;
    uint32_t mode;
    uint32_t offset;
    uint32_t length;
    uint32_t stuck; // a device byte that ignores writes
    bool fails;
};

void PrintTo(const verify_case &c, std::ostream *os) {
    *os << c.what;
}

class verification : public block_write, public ::testing::WithParamInterface<verify_case> {};

// Every byte the pass wrote is compared as written, both copies and the
// edges' other bytes included; a device byte that did not take its value
// fails the write, and the copy then holds what the device returned.
TEST_P(verification, ComparesEverythingWritten) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const verify_case c = GetParam();
    reload();
    attach(MiB);
    rb24sim_stick(c.stuck, 0x5A);
    configure_with_copy(c.mode);
    const bytes source = pattern(c.length, 101);
    EXPECT_EQ(sram().vem_sram_write(c.offset, source.data(), c.length),
              c.fails ? 0 : static_cast<int32_t>(c.length));
    const bool reads_back = (c.mode & SRAM_MODE_VERIFY) && !(c.mode & SRAM_MODE_NOCHECK);
    const lines trace = requests();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().rfind("read ", 0) == 0, reads_back) << trace.back();
    // Unverified, the copy holds what was written, which the stuck byte
    // did not take.
    if (reads_back)
        expect_copy_is_device();
}

constexpr uint32_t mirror_verify = SRAM_MODE_MIRROR | SRAM_MODE_VERIFY;

INSTANTIATE_TEST_SUITE_P(
    StuckBytes, verification,
    ::testing::Values(verify_case{"run, copy 1", mirror_verify, 0, 4, 1, true},
                      verify_case{"run, copy 2", mirror_verify, 0, 4, 7, true},
                      verify_case{"lead byte, copy 2", mirror_verify, 1, 4, 3, true},
                      verify_case{"lead edge, its other byte", mirror_verify, 1, 4, 0, false},
                      verify_case{"tail byte, copy 1", mirror_verify, 1, 4, 8, true},
                      verify_case{"tail edge, its other byte", mirror_verify, 1, 4, 11, false},
                      verify_case{"single byte", mirror_verify, 2, 1, 6, true},
                      verify_case{"single byte, its other half", mirror_verify, 2, 1, 5, false},
                      verify_case{"outside the range", mirror_verify, 0, 4, 8, false},
                      verify_case{"direct", mirror_verify | SRAM_MODE_DIRECT, 1, 4, 6, true},
                      verify_case{"plain", SRAM_MODE_VERIFY, 3, 5, 5, true},
                      verify_case{"without comparison of copies",
                                  SRAM_MODE_NOCHECK | SRAM_MODE_VERIFY, 0, 4, 1, false},
                      verify_case{"without verification", SRAM_MODE_MIRROR, 0, 4, 1, false},
                      verify_case{"dual, bank A", SRAM_MODE_DUAL | SRAM_MODE_VERIFY, 0, 4, 1, true},
                      verify_case{"dual, bank B", SRAM_MODE_DUAL | SRAM_MODE_VERIFY, 0, 4,
                                  bank_b_device + 1, true}),
    [](const ::testing::TestParamInfo<verify_case> &param) {
        std::string name = param.param.what;
        for (char &ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

// Bank B is written whatever bank A's pass returned; the write succeeds only
// when both did. The failed write is read back into the copy.
TEST_F(block_write, BothBanksMustSucceed) {
    RAZAZIZ_NEEDS_FAULTS();
    const bytes source = pattern(8, 101);
    for (uint32_t failing_write : {1u, 2u}) {
        SCOPED_TRACE(failing_write == 1 ? "bank A fails" : "bank B fails");
        start(SRAM_MODE_DUAL, bytes(16, 0));
        fail_request(RB24SIM_WRITE, failing_write);
        EXPECT_EQ(sram().vem_sram_write(0, source.data(), 8), 0);
        if (on_simulator()) {
            const lines bank_a_fails = {"set 0",     "write 0 16 fail", "set 0",
                                        "read 0 16", "set 524288",      "write 524288 16"};
            const lines bank_b_fails = {"set 0",      "write 0 16",
                                        "set 524288", "write 524288 16 fail",
                                        "set 524288", "read 524288 16"};
            EXPECT_EQ(requests(), failing_write == 1 ? bank_a_fails : bank_b_fails);
        }
        const bytes written = mirror_image(source);
        EXPECT_EQ(peek(0, 16), failing_write == 1 ? bytes(16, 0) : written);
        EXPECT_EQ(peek(bank_b_device, 16), failing_write == 2 ? bytes(16, 0) : written);
        expect_copy_is_device();
    }
}

// A 4 KiB mirrored write whose 8192 device bytes stop part way: the
// device keeps its first bytes. While it still answers, the range read back
// into the copy makes the copy equal to the device; when power is gone, so
// that nothing can be read, the library refuses every call.
struct cut_case {
    const char *what;
    uint32_t fault; // an injected fault, or 0 for a power cut
    uint32_t stored;
    const char *write_line;
    lines reread; // the read of the range into the copy
};

void PrintTo(const cut_case &c, std::ostream *os) {
    *os << c.what;
}

class cut_run : public block_write, public ::testing::WithParamInterface<cut_case> {};

TEST_P(cut_run, LeavesTheCopyEqualToTheDeviceOrRefuses) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const cut_case c = GetParam();
    const bytes old = pattern(MiB / 2, 1);
    start(SRAM_MODE_MIRROR, mirror_image(old));
    if (c.fault != 0)
        rb24sim_inject(RB24SIM_WRITE, 1, c.fault, c.stored);
    else
        rb24sim_cut_power_after(c.stored);
    const bytes source = pattern(4096, 101);
    EXPECT_EQ(sram().vem_sram_write(0, source.data(), 4096), 0);
    EXPECT_EQ(requests(), joined({"set 0", c.write_line}, c.reread));
    bytes device = mirror_image(old);
    std::copy_n(mirror_image(source).begin(), c.stored, device.begin());
    EXPECT_TRUE(same_bytes(peek(0, MiB), device)) << "the device keeps the first bytes";
    EXPECT_EQ(sram().vem_sram_readbyte(UINT32_MAX), c.fault != 0 ? 0 : RAZAZIZ_FAILED_BYTE)
        << "configured while the device answers";
    EXPECT_TRUE(shadow_is_device_or_refusing(MiB));
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, cut_run,
    ::testing::Values(
        cut_case{
            "torn_after_1000", RB24SIM_TORN, 1000, "write 0 8192 fail", {"set 0", "read 0 8192"}},
        cut_case{
            "torn_after_4096", RB24SIM_TORN, 4096, "write 0 8192 fail", {"set 0", "read 0 8192"}},
        cut_case{
            "torn_after_8191", RB24SIM_TORN, 8191, "write 0 8192 fail", {"set 0", "read 0 8192"}},
        cut_case{
            "short_after_4096", RB24SIM_SHORT, 4096, "write 0 8192=4096", {"set 0", "read 0 8192"}},
        cut_case{"power_cut_after_1000", 0, 1000, "write 0 8192 fail", {"set 0 fail"}},
        cut_case{"power_cut_after_8191", 0, 8191, "write 0 8192 fail", {"set 0 fail"}}),
    [](const ::testing::TestParamInfo<cut_case> &param) { return std::string(param.param.what); });

} // namespace
