// get8/16/32 and set8/16/32: the bytes a value becomes in each layout, the
// value shown, and a failed read told apart from a stored 0xFF.
#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// One value set and got back in one layout. The offset and the value are the command line's own
// text, decimal or hexadecimal.
struct scalar_case {
    const char *mode;
    const char *width; // "8", "16", "32"
    std::string offset;
    std::string value;
    // Hexadecimal padded to the width, then decimal in brackets; the line end is left to the test.
    std::string shown;      // what get prints
    uint32_t device_offset; // where the value's bytes start on the device
    // May hold more than the value's own bytes: a byte set at mirror offset 0x11 lists {0, 0x5a,
    // 0, 0x5a}, so the low byte of the word must still be the zero SetUp left there.
    bytes device_bytes;
};

class scalar_test : public sramctl_case, public ::testing::WithParamInterface<scalar_case> {};

// Width is appended to the command's name, "set" and "16" giving set16. Set and get are two
// processes with the same mode, so the value reaches the second one through the image alone.
TEST_P(scalar_test, set_stores_the_bytes_and_get_shows_the_value) {
    const scalar_case &c = GetParam();
    ASSERT_TRUE(
        succeeded(run({"--mode", c.mode, std::string("set") + c.width, c.offset, c.value})));
    // Looks at the image file itself, since a set and a get that were wrong in the same way would
    // still agree with each other.
    EXPECT_EQ(image_at(c.device_offset, uint32_t(c.device_bytes.size())), c.device_bytes);
    const run_result got = run({"--mode", c.mode, std::string("get") + c.width, c.offset});
    ASSERT_TRUE(succeeded(got));
    EXPECT_EQ(got.out, c.shown + "\n");
}

// Words lie low byte first. Plain 4660 is 0x1234 and becomes 34 12. In the mirror, the 32-bit
// 0x11223344 is split into words, the low one first, and each is stored twice: 44 33 44 33, then
// 22 11 22 11. Dual offset 0x10 is looked up in bank B, at device 0x8000 + 0x20.
INSTANTIATE_TEST_SUITE_P(
    widths_and_layouts, scalar_test,
    ::testing::Values(
        scalar_case{"plain", "8", "3", "0xab", "0xab (171)", 3, {0xab}},
        scalar_case{"plain", "16", "0x10", "4660", "0x1234 (4660)", 0x10, {0x34, 0x12}},
        scalar_case{"plain",
                    "32",
                    "0x21",
                    "0x11223344",
                    "0x11223344 (287454020)",
                    0x21,
                    {0x44, 0x33, 0x22, 0x11}},
        scalar_case{"mirror", "8", "0x11", "0x5a", "0x5a (90)", 0x20, {0, 0x5a, 0, 0x5a}},
        scalar_case{
            "mirror", "16", "0x10", "0xbeef", "0xbeef (48879)", 0x20, {0xef, 0xbe, 0xef, 0xbe}},
        scalar_case{"mirror",
                    "32",
                    "0x10",
                    "0x11223344",
                    "0x11223344 (287454020)",
                    0x20,
                    {0x44, 0x33, 0x44, 0x33, 0x22, 0x11, 0x22, 0x11}},
        // The failure results of the byte and double-word reads as stored values.
        scalar_case{"mirror", "8", "4", "255", "0xff (255)", 8, {0xff, 0, 0xff, 0}},
        scalar_case{"dual", "32", "8", "0xffffffff", "0xffffffff (4294967295)", 16, bytes(8, 0xff)},
        scalar_case{"dual",
                    "16",
                    "0x10",
                    "0x0102",
                    "0x0102 (258)",
                    bank_b_device + 0x20,
                    {0x02, 0x01, 0x02, 0x01}}));

struct damaged_read {
    const char *mode;
    const char *command;
    // Standard error without the leading "sramctl: " and the line end, which the test adds.
    std::string message;
};

class damaged_read_test : public sramctl_case,
                          public ::testing::WithParamInterface<damaged_read> {};

// Copy 2 of the mirrored word at logical offset 0x10 (device 0x20) says 0xff.
TEST_P(damaged_read_test, a_word_with_differing_copies_fails_the_read) {
    // Low byte first, 01 02 is copy 1 as 0x0201 and ff 02 is copy 2 as 0x02ff, the way the
    // messages print them. Bank B is left zeroed, so in the dual layout its two copies agree with
    // each other and the message can offer a repair.
    poke(0x20, {0x01, 0x02, 0xff, 0x02});
    const run_result r = run({"--mode", GetParam().mode, GetParam().command, "0x10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sramctl: " + GetParam().message + "\n");
    // Nothing may be printed as a value, or the 255 of a failed get8 would look like a stored
    // 0xff.
    EXPECT_EQ(r.out, "");
}

// The failure tells the word and its copies as check shows them, and what to run.
const std::string mirror_finding = ": word at 0x00000010: copies differ: 0x0201 / 0x02ff; "
                                   "'sramctl --mode mirror check' lists every damaged word";

INSTANTIATE_TEST_SUITE_P(
    reads, damaged_read_test,
    ::testing::Values(
        damaged_read{"mirror", "get8", "vem_sram_readbyte returned 255" + mirror_finding},
        damaged_read{"mirror", "get16", "vem_sram_readword returned -1" + mirror_finding},
        damaged_read{"mirror", "get32", "vem_sram_readdword returned -1" + mirror_finding},
        damaged_read{"dual", "get16",
                     "vem_sram_readword returned -1: word at 0x00000010: copies differ in bank A: "
                     "bank A 0x0201 / 0x02ff, bank B 0x0000 / 0x0000; 'sramctl --mode dual check "
                     "--repair' mends it"}));

TEST_F(sramctl_case, get_in_the_dual_layout_fails_when_the_banks_differ) {
    // The copies agree within each bank, 0x0201 in A and 0x0403 in B, so only comparing the banks
    // shows the damage. With two intact pairs neither bank is the better one, and the message
    // names no repair.
    poke(0x20, {0x01, 0x02, 0x01, 0x02});
    poke(bank_b_device + 0x20, {0x03, 0x04, 0x03, 0x04});
    const run_result r = run({"--mode", "dual", "get16", "0x10"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sramctl: vem_sram_readword returned -1: word at 0x00000010: banks differ: "
                     "bank A 0x0201 / 0x0201, bank B 0x0403 / 0x0403; nothing tells which value "
                     "is right; 'sramctl --mode dual check' lists every damaged word\n");
}

TEST_F(sramctl_case, json_shows_the_offset_and_value) {
    ASSERT_TRUE(succeeded(run({"set16", "6", "513"})));
    const run_result r = run({"--json", "get16", "6"});
    ASSERT_TRUE(succeeded(r));
    // Offset and value are plain JSON numbers here, without the hexadecimal form the text output
    // has.
    EXPECT_EQ(fields_of(r), R"({"offset":6,"value":513})");
}

} // namespace
} // namespace sramctl_test
