// check and check --repair: what is found in each layout, what is mended,
// what is left, and the device afterwards.
#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// The dual-bank word "ab" at logical offset 0x10: device 0x20 and 0x8020.
const bytes good_word{'a', 'b', 'a', 'b'};

// A word is stored twice within its bank, low byte first, so a bank's four bytes are two copies:
// 'a', 'b' reads as 0x6261.
struct dual_damage {
    const char *name;
    bytes bank_a; // the double-word each bank holds
    bytes bank_b;
    std::string finding; // check's line for the word
    std::string outcome; // what --repair says about it
    bool repaired;       // both banks hold good_word afterwards
};

class dual_damage_test : public sramctl_case, public ::testing::WithParamInterface<dual_damage> {
  protected:
    void SetUp() override {
        sramctl_case::SetUp();
        // The word is first written through sramctl and only then overwritten in the raw image, so
        // everything but this word stays consistent and check has exactly one to report. A failed
        // assertion here keeps the test body from running.
        ASSERT_TRUE(succeeded(run({"--mode", "dual", "write", "0x10", "ab"})));
        poke(0x20, GetParam().bank_a);
        poke(bank_b_device + 0x20, GetParam().bank_b);
    }
};

TEST_P(dual_damage_test, check_finds_the_word_and_repair_mends_what_one_bank_vouches_for) {
    const dual_damage &d = GetParam();
    const run_result found = run({"--mode", "dual", "check"});
    EXPECT_EQ(found.status, 1);
    // The whole output is compared, so a second finding anywhere on the device would fail the test
    // as well.
    EXPECT_EQ(found.out, d.finding + "\ndual: 1 damaged word\n");

    // Kept for the unrepairable cases, in which --repair must leave the device as it was, byte for
    // byte.
    const bytes before = image();
    const run_result repaired = run({"--mode", "dual", "check", "--repair"});
    // With --repair the status tells what is left, not what was found: a mended word gives 0,
    // although it is still listed in the output.
    EXPECT_EQ(repaired.status, d.repaired ? 0 : 1);
    EXPECT_EQ(repaired.out, d.finding + "; " + d.outcome + "\ndual: 1 found, " +
                                (d.repaired ? "1 repaired, 0 left" : "0 repaired, 1 left") + "\n");
    if (d.repaired) {
        EXPECT_EQ(image_at(0x20, 4), good_word);
        EXPECT_EQ(image_at(bank_b_device + 0x20, 4), good_word);
        // A plain check afterwards confirms that the repair holds in sramctl's own view and not
        // only in the bytes read here.
        EXPECT_EQ(run({"--mode", "dual", "check"}).status, 0);
    } else {
        EXPECT_EQ(image(), before);
    }
}

// A word is mended only when exactly one bank holds two equal copies. In bank_a_copy the bytes
// 'a', 0xee read 0xee61 against 0x6261, so bank B decides. With both banks split, or both agreeing
// within themselves but on different values, nothing shows which one to take.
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
    // Logical 0x100 lies at device 0x200, its second copy two bytes on at 0x202. Changing that
    // copy's high byte turns 0x6261 into 0xee61 and leaves the first copy intact.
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
    EXPECT_EQ(image(), before);
}

TEST_F(sramctl_case, without_mode_both_layouts_are_checked) {
    const run_result clean = run({"check"});
    EXPECT_TRUE(succeeded(clean));
    EXPECT_EQ(clean.out,
              "mirror: no differing copies or banks\ndual: no differing copies or banks\n");

    // A word kept in the mirrored layout only: sound there, a bank difference in the dual view.
    ASSERT_TRUE(succeeded(run({"--mode", "mirror", "write", "0x10", "ab"})));
    // The mirrored write filled device 0x20 to 0x23, which the dual layout reads as bank A's word
    // at 0x10. Bank B's place for it, 0x8020, still holds zeros; the mirrored layout sees those as
    // two equal copies of another word and finds nothing wrong.
    const run_result r = run({"check"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "mirror: no differing copies or banks\n"
                     "dual: word at 0x00000010: banks differ: bank A 0x6261 / 0x6261, bank B "
                     "0x0000 / 0x0000\n"
                     "dual: 1 damaged word\n");
}

// A device of 4 mod 8 bytes: bank B starts on the double-word above
// S / 4 = 16385 logical offsets, at 16386, so logical 0x10 of bank B is
// device 2 * (0x10 + 16386) = 0x8024, where the library reads it.
TEST_F(sramctl_case, check_and_repair_find_bank_b_where_the_library_reads_it) {
    // 65540 bytes leave a remainder of 4 when divided by 8, the case in which half the device,
    // 0x8002, is not where bank B starts: that is 2 * 16386 = 0x8004.
    replace_image(64 * 1024 + 4);
    ASSERT_TRUE(succeeded(run({"--mode", "dual", "write", "0x10", "ab"})));
    ASSERT_EQ(image_at(0x8024, 4), good_word);
    // Only the low byte of bank B's first copy changes, so it reads 0x6200 while the second still
    // reads 0x6261, and bank A can vouch for the word.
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
    // The data comes from the dual layout once more, where the same read failed before the repair.
    EXPECT_EQ(read.out, "00000010: 6162                                     ab\n");
}

TEST_F(sramctl_case, every_damaged_word_is_reported_in_json) {
    // Device 0x40 is logical 0x20, reported as 32, with copies 1 and 2. Device 0x100 is logical
    // 0x80, reported as 128, and its second copy 0, 3 reads low byte first as 0x0300, or 768.
    poke(0x40, {1, 0, 2, 0});
    poke(0x100, {0, 0, 0, 3});
    const run_result r = run({"--json", "--mode", "mirror", "check"});
    EXPECT_EQ(r.status, 1);
    // Offsets and values are decimal in JSON, unlike the hex of the text output. Without --repair
    // both words count as left.
    EXPECT_EQ(fields_of(r), R"({"layouts":[{"layout":"mirror","words":[)"
                            R"({"offset":32,"finding":"copies differ","copies":[[1,2]]},)"
                            R"({"offset":128,"finding":"copies differ","copies":[[0,768]]}],)"
                            R"("repaired":0,"left":2}]})");
}

} // namespace
} // namespace sramctl_test
