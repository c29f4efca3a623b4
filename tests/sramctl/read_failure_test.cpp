// A failed read says why: the word the library refused with its copies, as
// check shows it, and what to run next.
#include "sramctl_case.h"

namespace sramctl_test {
namespace {

struct failed_read {
    const char *name;
    std::vector<std::string> args;
    uint32_t damaged; // device offset of a double-word whose copy 2 is altered
    std::string message;
};

class failed_read_test : public sramctl_case, public ::testing::WithParamInterface<failed_read> {};

TEST_P(failed_read_test, tells_the_damaged_word_and_what_to_run) {
    poke(GetParam().damaged, {0x01, 0x02, 0xff, 0x02});
    const run_result r = run(GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sramctl: " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    reads, failed_read_test,
    ::testing::Values(
        failed_read{"mirror_block",
                    {"--mode", "mirror", "read", "0x0e", "6"},
                    0x20,
                    "vem_sram_read returned 0: word at 0x00000010: copies differ: 0x0201 / "
                    "0x02ff; 'sramctl --mode mirror check' lists every damaged word"},
        // From an odd offset: the high byte of word 0x10, then word 0x12's low byte.
        failed_read{"mirror_from_an_odd_offset",
                    {"--mode", "mirror", "read", "0x11", "2"},
                    0x24,
                    "vem_sram_read returned 0: word at 0x00000012: copies differ: 0x0201 / "
                    "0x02ff; 'sramctl --mode mirror check' lists every damaged word"},
        failed_read{"dual_bank_b",
                    {"--mode", "dual", "read", "0x10", "2"},
                    bank_b_device + 0x20,
                    "vem_sram_read returned 0: word at 0x00000010: copies differ in bank B: bank "
                    "A 0x0000 / 0x0000, bank B 0x0201 / 0x02ff; 'sramctl --mode dual check "
                    "--repair' mends it"},
        failed_read{"sas_area",
                    {"--mode", "mirror", "sas", "read", "0x100", "2"},
                    0xF200,
                    "vem_sram_read returned 0: word at 0x00007900: copies differ: 0x0201 / "
                    "0x02ff; 'sramctl --mode mirror check' lists every damaged word"},
        failed_read{"log",
                    {"--mode", "mirror", "log"},
                    0xF004,
                    "vem_sram_read returned 0: word at 0x00007802: copies differ: 0x0201 / "
                    "0x02ff; 'sramctl --mode mirror check' lists every damaged word"}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
} // namespace sramctl_test
