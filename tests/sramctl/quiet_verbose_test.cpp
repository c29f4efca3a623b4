// --quiet: nothing but errors, standard output holding only the bytes or
// the --json document asked for; --verbose: the device's requests by kind
// and the bytes they moved, at the end of the run.
#include <regex>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

class quiet_test : public sramctl_case,
                   public ::testing::WithParamInterface<std::vector<std::string>> {
  protected:
    // Runs sramctl as --image PATH -q ARGS, since run_with puts the image ahead of what it is
    // given. With standard error a terminal, an empty err is the work of -q and not of a missing
    // terminal.
    run_result quietly(const std::vector<std::string> &args) const {
        std::vector<std::string> all{"-q"};
        all.insert(all.end(), args.begin(), args.end());
        run_options options;
        options.stderr_terminal = true; // where progress would be drawn
        return run_with(all, options);
    }
};

TEST_P(quiet_test, tells_nothing_of_a_command_that_succeeds) {
    // Device offsets 0x10 and 0x12 both hold "ke", the two copies of one word, so the mirrored
    // check has nothing to report and can exit 0.
    poke(0x10, text_bytes("keke")); // copies that agree in the mirrored layout
    const run_result r = quietly(GetParam());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// Relative names resolve in the test's folder, where run_with starts the program: device.img is
// the image itself, so verify compares it with itself. Each case has a new image, so record show
// meets an area never formatted and must still exit 0.
INSTANTIATE_TEST_SUITE_P(
    commands, quiet_test,
    ::testing::Values(std::vector<std::string>{"info"},
                      std::vector<std::string>{"read", "0x10", "16"},
                      std::vector<std::string>{"get16", "0x10"}, std::vector<std::string>{"log"},
                      std::vector<std::string>{"--mode", "mirror", "check"},
                      std::vector<std::string>{"dump", "saved.img"},
                      std::vector<std::string>{"verify", "device.img"},
                      std::vector<std::string>{"restore", "device.img"},
                      std::vector<std::string>{"record", "format", "0x100", "112"},
                      std::vector<std::string>{"record", "show", "0x100", "112"}));

// The results must arrive whole with nothing around them: --raw adds no line end, and the dump
// equals the image byte for byte. In the last case 107 is 0x6b, the 'k' poked at 0x10 = 16.
TEST_F(quiet_test, still_gives_the_bytes_and_documents_asked_for) {
    poke(0x10, text_bytes("kept"));
    const run_result raw = quietly({"read", "0x10", "4", "--raw"});
    ASSERT_TRUE(succeeded(raw));
    EXPECT_EQ(raw.out, "kept");
    const run_result dumped = quietly({"dump", "-"});
    ASSERT_TRUE(succeeded(dumped));
    EXPECT_EQ(bytes(dumped.out.begin(), dumped.out.end()), image());
    const run_result json = quietly({"--json", "get8", "0x10"});
    ASSERT_TRUE(succeeded(json));
    EXPECT_EQ(fields_of(json), R"({"offset":16,"value":107})");
}

TEST_F(quiet_test, still_tells_errors_and_their_status) {
    const run_result bad = quietly({"read", "0", "0"});
    EXPECT_EQ(bad.status, 2);
    // The terminal turns the program's newline into \r\n; tests that use run() see a plain \n.
    EXPECT_EQ(bad.err, "sramctl: LENGTH 0 reads nothing: give 1 or more bytes\r\n")
        << "one line on the terminal";
    ASSERT_TRUE(succeeded(run({"dump", "saved.img"})));
    poke(0x20, {2});
    const run_result changed = quietly({"verify", "saved.img"});
    EXPECT_EQ(changed.status, 1) << "the status tells what the listing would";
    EXPECT_EQ(changed.out + changed.err, "");
}

TEST_F(quiet_test, asks_for_less_than_verbose_and_progress) {
    for (const char *more : {"-v", "--progress"}) {
        const run_result r = quietly({more, "info"});
        EXPECT_EQ(r.status, 2) << more;
        EXPECT_NE(r.err.find("--quiet asks for nothing but errors"), std::string::npos) << r.err;
    }
}

struct requests_case {
    std::vector<std::string> args;
    std::string read;    // the bytes read, as the line tells them
    std::string written; // and written
};

class verbose_test : public sramctl_case, public ::testing::WithParamInterface<requests_case> {};

// The counts of each kind depend on how the library asks; the bytes moved
// are those of the command.
TEST_P(verbose_test, tells_the_requests_and_the_bytes_moved_at_the_end) {
    std::vector<std::string> args{"-v"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const run_result r = run(args);
    EXPECT_EQ(r.status, 0);
    // regex_match has to cover the whole of standard error, so no other line may appear. One open
    // and no close are fixed numbers: the line is told before a close is counted.
    const std::regex told("requests to image " + image_path() +
                          ": open 1, get size [0-9]+, set offset [0-9]+, get inventory [0-9]+, "
                          "read [0-9]+, write [0-9]+, close 0; " +
                          GetParam().read + " read \\([0-9]+ bytes\\), " + GetParam().written +
                          " written \\([0-9]+ bytes\\)\n");
    EXPECT_TRUE(std::regex_match(r.err, told)) << r.err;
}

// get16 gives a value of 2 bytes but is expected to move 4. restore reads the 64 KiB back to
// compare them, so --no-verify brings the bytes read down to 0.
INSTANTIATE_TEST_SUITE_P(
    commands, verbose_test,
    ::testing::Values(requests_case{{"--mode", "direct", "get16", "0"}, "4 B", "0 B"},
                      requests_case{{"--mode", "direct", "write", "0", "abc"}, "0 B", "3 B"},
                      requests_case{{"dump", "saved.img"}, "64 KiB", "0 B"},
                      requests_case{{"restore", "device.img"}, "64 KiB", "64 KiB"},
                      requests_case{{"restore", "--no-verify", "device.img"}, "0 B", "64 KiB"}));

TEST_F(verbose_test, puts_them_in_the_json_document) {
    const run_result r = run({"-v", "--json", "--mode", "direct", "write", "0", "abc"});
    ASSERT_TRUE(succeeded(r));
    // The \1 repeats what the group after "requests" caught, so both totals must be the same
    // number without the test fixing it. succeeded() has already required an empty standard error:
    // with --json the counts go into the document instead.
    const std::regex told(
        R"(\{"offset":0,"length":3,"hex":"616263","device_requests":\{)"
        R"("device":\{"kind":"image","path":"[^"]+"\},"counts":\{"open":1,"get size":[0-9]+,)"
        R"("set offset":[0-9]+,"get inventory":[0-9]+,"read":0,"write":1,)"
        R"("close":0\},"bytes_read":0,"bytes_written":3,"requests":([0-9]+),)"
        R"("counted_requests":\1\}\})");
    EXPECT_TRUE(std::regex_match(fields_of(r), told)) << r.out;
}

TEST_F(verbose_test, says_a_device_file_counts_none) {
    // Calls run_sramctl itself because run() would add --image, and the file is to be opened
    // through --device here.
    const run_result r =
        run_sramctl({"-v", "--device", image_path(), "get8", "0"}, in_folder(folder()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "0x00 (0)\n");
    EXPECT_EQ(r.err, "requests to device file " + image_path() +
                         ": not counted, as only the simulated driver counts them\n");
}

} // namespace
} // namespace sramctl_test
