// record read|write|format|show: a record kept in an area through each
// layout, what show tells of damaged slots, and what is refused.
#include <filesystem>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// Two slots of 40 payload bytes at logical 0x100: slot 1 starts at 0x138.
const std::vector<std::string> area = {"0x100", "112"};

// Builds --mode MODE record COMMAND 0x100 112 MORE. The 112 bytes make two slots of 56 = 0x38
// bytes, 16 ahead of the 40 of payload, which puts slot 1 at 0x100 + 0x38 = 0x138.
std::vector<std::string> record_command(const std::string &mode, const std::string &command,
                                        const std::vector<std::string> &more = {}) {
    std::vector<std::string> args{"--mode", mode, "record", command};
    args.insert(args.end(), area.begin(), area.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The parameter is the value of --mode. The offsets shown are logical, so one set of expected
// texts serves all the layouts, though the bytes lie elsewhere on the device.
class record_layout_test : public sramctl_case, public ::testing::WithParamInterface<const char *> {
  protected:
    run_result record(const std::string &command, const std::vector<std::string> &more = {}) {
        return run(record_command(GetParam(), command, more));
    }
};

// A write goes to the slot that does not hold the newest record and adds 1 to the generation:
// format makes 1 in slot 0, then 2 goes to slot 1 and 3 to slot 0. The record before it stays
// valid.
TEST_P(record_layout_test, writes_take_turns_in_the_slots_and_read_returns_the_newest) {
    const run_result formatted = record("format");
    ASSERT_TRUE(succeeded(formatted));
    EXPECT_EQ(formatted.out, "empty record, generation 1, slot 0\n");
    const run_result first = record("write", {"--hex", "48656c6c6f"});
    ASSERT_TRUE(succeeded(first));
    EXPECT_EQ(first.out, "generation 2, slot 1, 5 bytes\n");
    const run_result second = run(record_command(GetParam(), "write", {"--file", "-"}), "hi!");
    ASSERT_TRUE(succeeded(second));
    EXPECT_EQ(second.out, "generation 3, slot 0, 3 bytes\n");

    const run_result read = record("read");
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read.out, "generation 3, slot 0, 3 bytes\n"
                        "00000000: 6869 21                                  hi!\n");
    const run_result raw = record("read", {"--raw"});
    ASSERT_TRUE(succeeded(raw));
    EXPECT_EQ(raw.out, "hi!");
    // Both slots are valid; the read takes slot 0 for its higher generation, 3 against 2.
    const run_result shown = record("show");
    ASSERT_TRUE(succeeded(shown));
    EXPECT_EQ(shown.out, "slot 0  at 0x00000100, 40 bytes of payload: valid, generation 3, 3 "
                         "bytes\n"
                         "slot 1  at 0x00000138, 40 bytes of payload: valid, generation 2, 5 "
                         "bytes\n"
                         "read    slot 0, generation 3, 3 bytes\n");
}

INSTANTIATE_TEST_SUITE_P(layouts, record_layout_test,
                         ::testing::Values("plain", "mirror", "dual,direct"));

// record write takes its payload as write takes its data: TEXT, --hex,
// --file, or standard input, from a file or a pipe alike.
struct payload_source {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    std::vector<std::string> args; // after OFFSET SIZE
    bool through_a_pipe;           // standard input is a pipe, as in 'printf hi! | sramctl'
};

class record_payload_test : public sramctl_case,
                            public ::testing::WithParamInterface<payload_source> {};

TEST_P(record_payload_test, is_stored_and_read_back) {
    // run_with takes no launcher, so this test calls run_sramctl and has to add --image itself.
    std::vector<std::string> args{"--image", image_path(), "record", "write", area[0], area[1]};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    run_options options = in_folder(folder());
    options.input = "hi!";
    // sh -c takes the word after the script as $0 and the rest as $@, so with the program and its
    // arguments following, cat feeds sramctl through a pipe. The shell's exit status is that of
    // the last command in the pipeline, which is sramctl's.
    const std::vector<std::string> pipe_launcher{"/bin/sh", "-c", "cat | \"$0\" \"$@\""};
    const run_result written = run_sramctl(
        args, options, GetParam().through_a_pipe ? pipe_launcher : std::vector<std::string>{});
    ASSERT_TRUE(succeeded(written));
    EXPECT_EQ(written.out, "generation 1, slot 0, 3 bytes\n");
    // The write named no mode, so reading in plain also requires that the default layout is the
    // plain one.
    const run_result read = run(record_command("plain", "read", {"--raw"}));
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read.out, "hi!");
}

INSTANTIATE_TEST_SUITE_P(sources, record_payload_test,
                         ::testing::Values(payload_source{"text", {"hi!"}, false},
                                           payload_source{"hex", {"--hex", "686921"}, false},
                                           payload_source{"file_dash", {"--file", "-"}, false},
                                           payload_source{"standard_input", {}, false},
                                           payload_source{"pipe", {}, true},
                                           payload_source{"pipe_file_dash", {"-f", "-"}, true}),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(sramctl_case, show_tells_a_damaged_slot_and_read_returns_the_other) {
    // Without a format the two writes make generation 1 in slot 0 and generation 2 in slot 1, so
    // the damage below hits the newest record.
    ASSERT_TRUE(succeeded(run(record_command("plain", "write", {"--hex", "0102"}))));
    ASSERT_TRUE(succeeded(run(record_command("plain", "write", {"--hex", "030405"}))));
    // In the plain layout logical and device offsets are the same, so this changes device byte
    // 0x148 from 0x03 to 0xFF. The 16 bytes ahead of the payload stay whole, which is why show can
    // still tell generation 2 and 3 bytes beside the bad CRC.
    poke(0x138 + 16, {0xFF}); // slot 1's first payload byte
    const run_result shown = run(record_command("plain", "show"));
    ASSERT_TRUE(succeeded(shown));
    EXPECT_EQ(shown.out, "slot 0  at 0x00000100, 40 bytes of payload: valid, generation 1, 2 "
                         "bytes\n"
                         "slot 1  at 0x00000138, 40 bytes of payload: bad CRC, generation 2, 3 "
                         "bytes\n"
                         "read    slot 0, generation 1, 2 bytes\n");
    // The read falls back to the older record with status 0 and an empty standard error; it is
    // show that tells of the damage.
    const run_result json = run({"--json", "record", "read", "0x100", "112"});
    ASSERT_TRUE(succeeded(json));
    EXPECT_EQ(fields_of(json), R"({"generation":1,"slot":0,"length":2,"hex":"0102"})");
}

// A word whose copies differ makes a slot unreadable; with no whole record
// elsewhere the read fails, and show says so with exit status 1.
TEST_F(sramctl_case, an_unreadable_slot_without_a_record_fails_the_read) {
    // The mirrored layout keeps logical word 0x100 at device offset 0x200 and its copy at 0x202.
    // The copies become 0x0000 and 0x0001, while slot 1 is still all zeros and so has no tag.
    poke(2 * 0x100 + 2, {0x01}); // copy 2 of slot 0's first word
    const run_result shown = run(record_command("mirror", "show"));
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.out, "slot 0  at 0x00000100, 40 bytes of payload: unreadable, vem_sram_read "
                         "returned 0\n"
                         "slot 1  at 0x00000138, 40 bytes of payload: no tag\n"
                         "read    fails: vem_sram_read returned 0\n");
    const run_result read = run(record_command("mirror", "read"));
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.err, "sramctl: vem_sram_read returned 0\n");
}

// An area that could be read but holds nothing has a message of its own, unlike the one above
// whose words could not be read; both exit with 1.
TEST_F(sramctl_case, reading_an_area_without_a_record_fails) {
    const run_result read = run(record_command("plain", "read"));
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.out, "");
    EXPECT_EQ(read.err, "sramctl: record read: the area holds no valid record (see sramctl "
                        "record show)\n");
}

// Without --image a write would make sram.img in the folder; a payload that
// is not hex is refused before any device is chosen.
TEST_F(sramctl_case, a_payload_that_is_not_hex_makes_no_image) {
    const run_result r = run_in_folder({"record", "write", "0x100", "112", "--hex", "zz"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "sramctl: --hex 'zz' is not hex: give pairs of hex digits, e.g. 48656c6c6f\n");
    EXPECT_FALSE(std::filesystem::exists(folder() + "/sram.img"));
}

// message leaves out the leading "sramctl: " and the line end, which the test adds.
struct refusal {
    std::vector<std::string> args;
    std::string message;
};

class record_refusal_test : public sramctl_case, public ::testing::WithParamInterface<refusal> {};

TEST_P(record_refusal_test, is_told_before_anything_is_written) {
    const run_result r = run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "sramctl: " + GetParam().message + "\n");
    // The image starts as all zeros, so a non-zero byte written before the refusal would show
    // wherever it fell.
    EXPECT_EQ(image(), bytes(image_size, 0));
}

// The limits behind the numbers: 0x101 is odd; 31 is one short of 32; 65520 + 32 = 65552 passes
// 65536; and 82 hex digits are 41 bytes, one more than a slot's 40.
INSTANTIATE_TEST_SUITE_P(
    inputs, record_refusal_test,
    ::testing::Values(
        refusal{{"record", "format", "0x101", "112"},
                "record format: the area cannot hold a record: OFFSET must be even and SIZE "
                "at least 32"},
        refusal{{"record", "format", "0x100", "31"},
                "record format: the area cannot hold a record: OFFSET must be even and SIZE "
                "at least 32"},
        refusal{{"record", "write", "0xFFF0", "32", "--hex", "00"},
                "offset 65520 and length 32 pass the end of the usable store: it holds 65536 "
                "bytes in the plain layout"},
        refusal{{"record", "write", "0x100", "112", "--hex", std::string(82, '0')},
                "record write: 41 bytes are more than the area's slots hold"},
        refusal{{"record", "write", "0x100", "112", "hi", "--hex", "00"},
                "give the data once: as TEXT, --hex HEX or --file FILE"},
        refusal{{"record"},
                "record needs read, write, format or show (see sramctl record --help)"}));

} // namespace
} // namespace sramctl_test
