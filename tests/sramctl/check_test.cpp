// check and check --repair: what is found in each layout, what is mended,
// what is left, and the device afterwards.
#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// The dual-bank word "ab" at logical offset 0x10: device 0x20 and 0x8020.
const bytes good_word{'a', 'b', 'a', 'b'};

// Each bank keeps a 16-bit word as two copies side by side, low byte first, so bank_a and bank_b
// are four bytes long: {'a', 'b', 'a', 0xee} is what check prints as 0x6261 / 0xee61.
struct dual_damage {
    const char *name;
    bytes bank_a; // the double-word each bank holds
    bytes bank_b;
    std::string finding; // check's line for the word
    std::string outcome; // what --repair says about it
    // Also sets the exit status and the counts that the test expects from --repair.
    bool repaired;       // both banks hold good_word afterwards
};

class dual_damage_test : public sramctl_case, public ::testing::WithParamInterface<dual_damage> {
  protected:
    void SetUp() override {
        sramctl_case::SetUp();
        // The word is written through sramctl first, so both banks start out healthy. The pokes
        // then change raw device bytes, which no layout mirrors, and the case's damage is the only
        // damage check can count.
        ASSERT_TRUE(succeeded(run({"--mode", "dual", "write", "0x10", "ab"})));
        poke(0x20, GetParam().bank_a);
        poke(bank_b_device + 0x20, GetParam().bank_b);
    }
};

TEST_P(dual_damage_test, check_finds_the_word_and_repair_mends_what_one_bank_vouches_for) {
    const dual_damage &d = GetParam();
    const run_result found = run({"--mode", "dual", "check"});
    EXPECT_EQ(found.status, 1);
    EXPECT_EQ(found.out, d.finding + "\ndual: 1 damaged word\n");

    // Taken after the plain check and before --repair, so that a refused repair can be compared
    // with the whole device and not just with the damaged word.
    const bytes before = image();
    const run_result repaired = run({"--mode", "dual", "check", "--repair"});
    // The status tells what is left, not what was found: 0 once the word is mended, 1 while it
    // stays damaged.
    EXPECT_EQ(repaired.status, d.repaired ? 0 : 1);
    EXPECT_EQ(repaired.out, d.finding + "; " + d.outcome + "\ndual: 1 found, " +
                                (d.repaired ? "1 repaired, 0 left" : "0 repaired, 1 left") + "\n");
    if (d.repaired) {
        EXPECT_EQ(image_at(0x20, 4), good_word);
        EXPECT_EQ(image_at(bank_b_device + 0x20, 4), good_word);
        // A fresh check must agree that nothing is damaged any more, which also covers the words
        // around the repaired one.
        EXPECT_EQ(run({"--mode", "dual", "check"}).status, 0);
    } else {
        EXPECT_EQ(image(), before);
    }
}

// A repair needs exactly one bank whose two copies agree. With both_banks, 0x6261 still stands
// once in each bank, but neither bank agrees with itself; with banks_differ each bank agrees with
// itself, on 0x6261 and on 0x6463, so neither outweighs the other.
INSTANTIATE_TEST_SUITE_P(
    damage, dual_damage_test,
    ::testing::Values(
        dual_damage{"bank_a_copy",
                    {'a', 'b', 'a', 0xee},
                    good_word,
                    "dual: word at 0x00000010: copies differ in bank A: bank A 0x6261 / 0xee61, "
                    "bank B 0x6261 / 0x6261",
                    "repaired: 0x6261 written to both banks",
                    true},
        dual_damage{"bank_b_copy",
                    good_word,
                    {0, 'b', 'a', 'b'},
                    "dual: word at 0x00000010: copies differ in bank B: bank A 0x6261 / 0x6261, "
                    "bank B 0x6200 / 0x6261",
                    "repaired: 0x6261 written to both banks",
                    true},
        dual_damage{"both_banks",
                    {'x', 'b', 'a', 'b'},
                    {'a', 'b', 'y', 'b'},
                    "dual: word at 0x00000010: copies differ in both banks: bank A 0x6278 / "
                    "0x6261, bank B 0x6261 / 0x6279",
                    "not repaired: no bank holds agreeing copies",
                    false},
        dual_damage{"banks_differ",
                    good_word,
                    {'c', 'd', 'c', 'd'},
                    "dual: word at 0x00000010: banks differ: bank A 0x6261 / 0x6261, bank B "
                    "0x6463 / 0x6463",
                    "not repaired: both banks hold agreeing copies",
                    false}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(sramctl_case, a_mirrored_word_with_differing_copies_is_found_but_not_repaired) {
    ASSERT_TRUE(succeeded(run({"--mode", "mirror", "write", "0x100", "ab"})));
    // Logical 0x100 lies at device 0x200, with the first copy in 0x200-0x201 and the second in
    // 0x202-0x203. Only the second is changed, from 0x6261 to 0xee61.
    poke(0x202, {'a', 0xee});
    const std::string finding = "mirror: word at 0x00000100: copies differ: 0x6261 / 0xee61";
    const run_result found = run({"--mode", "mirror", "check"});
    EXPECT_EQ(found.status, 1);
    EXPECT_EQ(found.out, finding + "\nmirror: 1 damaged word\n");

    const bytes before = image();
    const run_result repair = run({"--mode", "mirror", "check", "--repair"});
    EXPECT_EQ(repair.status, 1);
    EXPECT_EQ(repair.out, finding + "; not repaired: nothing tells which copy is right\n"
                                    "mirror: 1 found, 0 repaired, 1 left\n");
    // With two copies and no second bank there is no majority, so --repair has to leave every byte
    // as it was.
    EXPECT_EQ(image(), before);
}

// Data healthy in the layout it is kept in, written through sramctl in
// that layout; other layouts would see damage in it, so check looks only
// at the layout --mode names.
struct healthy_image {
    // Serves both as the value of --mode and as the name of the test instance.
    const char *layout;
    std::string report; // check's line on the healthy image
    uint32_t planted;   // a device byte whose change is damage there; 0 for none
    std::string damage; // check's first line then
};

class healthy_image_test : public sramctl_case,
                           public ::testing::WithParamInterface<healthy_image> {
  protected:
    void SetUp() override {
        sramctl_case::SetUp();
        bytes data;
        // The low byte of i * 7 repeats every 256 bytes; adding i / 256 makes each block differ
        // from the one before, so byte 0 is 0 and byte 256 is 1. The first two bytes, 0 and 7,
        // form the word 0x0700 that the planted cases expect at 0x40.
        for (uint32_t i = 0; i < 4096; ++i)
            data.push_back(static_cast<uint8_t>(i * 7 + i / 256));
        run_options options;
        // The write command below names an offset but no data, so the bytes reach it as input.
        options.input = std::string(data.begin(), data.end());
        ASSERT_TRUE(succeeded(run_with({"--mode", GetParam().layout, "write", "0x40"}, options)));
    }
};

TEST_P(healthy_image_test, check_in_its_layout_exits_0) {
    const run_result r = run({"--mode", GetParam().layout, "check"});
    EXPECT_TRUE(succeeded(r));
    EXPECT_EQ(r.out, GetParam().report + "\n");
}

TEST_P(healthy_image_test, check_without_mode_refuses_with_a_hint) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"check"}, std::vector<std::string>{"check", "--repair"}}) {
        // Taken anew for each command line, since the refusal must come before anything is
        // written, with --repair too.
        const bytes before = image();
        const run_result r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("needs the layout the device is kept in: --mode mirror or --mode "
                             "dual"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(image(), before);
    }
}

TEST_P(healthy_image_test, a_planted_damage_exits_1) {
    if (GetParam().planted == 0)
        GTEST_SKIP() << "the plain layout keeps one copy: no byte can disagree";
    // Logical 0x40 lies at device 0x80 as 00 07 00 07. In the mirror layout 0x83 is the high byte
    // of the second copy, giving 0x0700 / 0xee00; in bank B of the dual layout 0x81 is the high
    // byte of the first, giving 0xee00 / 0x0700.
    poke(GetParam().planted, {0xee});
    const run_result r = run({"--mode", GetParam().layout, "check"});
    EXPECT_EQ(r.status, 1);
    // Only the first line is compared; the count of damaged words follows it.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(
    layouts, healthy_image_test,
    ::testing::Values(
        healthy_image{"plain", "plain: one copy of every byte, nothing to compare", 0, ""},
        healthy_image{"mirror", "mirror: no differing copies or banks", 0x83,
                      "mirror: word at 0x00000040: copies differ: 0x0700 / 0xee00"},
        healthy_image{"dual", "dual: no differing copies or banks", bank_b_device + 0x81,
                      "dual: word at 0x00000040: copies differ in bank B: bank A 0x0700 / "
                      "0x0700, bank B 0xee00 / 0x0700"}),
    [](const auto &test) { return std::string(test.param.layout); });

// A device of 4 mod 8 bytes: bank B starts on the double-word above
// S / 4 = 16385 logical offsets, at 16386, so logical 0x10 of bank B is
// device 2 * (0x10 + 16386) = 0x8024, where the library reads it.
TEST_F(sramctl_case, check_and_repair_find_bank_b_where_the_library_reads_it) {
    // The new size has to be in place before the write, because the start of bank B follows from
    // it. Taking S / 4 without rounding up would put the word at 2 * (0x10 + 16385) = 0x8022.
    replace_image(64 * 1024 + 4);
    ASSERT_TRUE(succeeded(run({"--mode", "dual", "write", "0x10", "ab"})));
    ASSERT_EQ(image_at(0x8024, 4), good_word);
    poke(0x8024, {0, 'b'});
    EXPECT_EQ(run({"--mode", "dual", "read", "0x10", "2"}).status, 1) << "the library sees it";

    const std::string finding = "dual: word at 0x00000010: copies differ in bank B: bank A "
                                "0x6261 / 0x6261, bank B 0x6200 / 0x6261";
    const run_result found = run({"--mode", "dual", "check"});
    EXPECT_EQ(found.status, 1);
    EXPECT_EQ(found.out, finding + "\ndual: 1 damaged word\n");
    EXPECT_TRUE(succeeded(run({"--mode", "dual", "check", "--repair"})));
    EXPECT_EQ(image_at(0x8024, 4), good_word);
    const run_result read = run({"--mode", "dual", "read", "0x10", "2"});
    EXPECT_TRUE(succeeded(read));
    // read prints the bytes in address order, 61 62, where check prints the same pair as the word
    // value 0x6261.
    EXPECT_EQ(read.out, "00000010: 6162                                     ab\n");
}

TEST_F(sramctl_case, every_damaged_word_is_reported_in_json) {
    // Device offsets are halved in the report: 0x40 becomes logical 32 and 0x100 becomes 128. The
    // bytes 0, 0, 0, 3 are the copies 0 and 0x0300, which JSON shows as 768.
    poke(0x40, {1, 0, 2, 0});
    poke(0x100, {0, 0, 0, 3});
    const run_result r = run({"--json", "--mode", "mirror", "check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fields_of(r), R"({"layouts":[{"layout":"mirror","words":[)"
                            R"({"offset":32,"finding":"copies differ","copies":[[1,2]]},)"
                            R"({"offset":128,"finding":"copies differ","copies":[[0,768]]}],)"
                            R"("repaired":0,"left":2}]})");
}

} // namespace
} // namespace sramctl_test
