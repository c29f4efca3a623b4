// Output that cannot be written ends the run with exit status 1 and says
// so, never an abort or a silent 0; "-" names standard output for dump and
// read -o as it names standard input for write and restore.
#include <filesystem>
#include <fstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// Runs each command with its standard output on a device that refuses the bytes. The parameter is
// the whole command line, and every one of them would succeed if its output could be written.
class full_output_test : public sramctl_case,
                         public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(full_output_test, fails_with_status_1_when_standard_output_is_full) {
    run_options options;
    // On Linux, opening /dev/full succeeds and each write to it fails with ENOSPC, which gives the
    // message its last words.
    options.output_path = "/dev/full";
    const run_result r = run_with(GetParam(), options);
    EXPECT_EQ(r.status, 1);
    // An exact match: the error is told once, with no other line around it.
    EXPECT_EQ(r.err, "sramctl: standard output cannot be written: No space left on device\n");
}

// The sizes matter. A short output such as that of get16 can sit in a buffer until it is flushed
// at the end, so that flush must be checked as well as the writes of a long output such as the
// 65536 bytes of the first case.
INSTANTIATE_TEST_SUITE_P(commands, full_output_test,
                         ::testing::Values(std::vector<std::string>{"read", "0", "0x10000"},
                                           std::vector<std::string>{"read", "0", "16"},
                                           std::vector<std::string>{"read", "0", "16", "--raw"},
                                           std::vector<std::string>{"read", "0", "16", "-o", "-"},
                                           std::vector<std::string>{"dump", "-"},
                                           std::vector<std::string>{"info"},
                                           std::vector<std::string>{"--json", "info"},
                                           std::vector<std::string>{"--json", "write", "0", "x"},
                                           std::vector<std::string>{"log"},
                                           std::vector<std::string>{"--mode", "mirror", "check"},
                                           std::vector<std::string>{"get16", "0"},
                                           std::vector<std::string>{"--version"},
                                           std::vector<std::string>{"help", "read"},
                                           std::vector<std::string>{"--help"}));

// Here the bytes go to a file named in the arguments, so the message has to name that file and not
// standard output.
TEST_F(sramctl_case, an_output_file_that_cannot_take_the_bytes_fails_with_status_1) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"dump", "/dev/full"},
          std::vector<std::string>{"read", "0", "16", "-o", "/dev/full"}}) {
        const run_result r = run(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "sramctl: file '/dev/full' cannot be written: No space left on device\n");
    }
}

TEST_F(sramctl_case, a_dash_is_standard_output_for_dump_and_read) {
    poke(0x20, text_bytes("dash"));
    const run_result dumped = run({"dump", "-"});
    ASSERT_TRUE(succeeded(dumped));
    // Equality with the image means that nothing else, such as a summary line, is mixed into the
    // bytes.
    EXPECT_EQ(bytes(dumped.out.begin(), dumped.out.end()), image());
    const run_result read = run({"read", "0x20", "4", "-o", "-"});
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read.out, "dash");
    EXPECT_FALSE(std::filesystem::exists(folder() + "/-")) << "no file named -";
}

// The second argument of run is what the command reads from standard input.
TEST_F(sramctl_case, a_dash_is_standard_input_for_restore_and_verify) {
    bytes saved(image_size, 0);
    // One set byte makes the input differ from an all-zero image, so a restore that wrote nothing
    // would not pass for one that worked on such an image.
    saved[7] = 0x77;
    const std::string input(saved.begin(), saved.end());
    ASSERT_TRUE(succeeded(run({"restore", "-"}, input)));
    EXPECT_EQ(image(), saved);
    // Relies on the restore above: verify succeeds because the device now holds the same bytes as
    // the input.
    EXPECT_TRUE(succeeded(run({"verify", "-"}, input)));
}

} // namespace
} // namespace sramctl_test
