// Input is read only as far as the command can take it: one byte more
// tells that it is too long, so an endless input is bad input (exit 2) in
// bounded memory, and the device is left alone.
#include "sramctl_case.h"

namespace sramctl_test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_space_limited = false; // the sanitizer reserves far more
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_space_limited = false;
#else
constexpr bool address_space_limited = true;
#endif
#else
constexpr bool address_space_limited = true;
#endif

// Far less than reading /dev/zero to its end would take.
constexpr uint64_t memory_limit = 256ull * 1024 * 1024;

struct endless_case {
    std::vector<std::string> args;
    bool from_standard_input; // else the args name /dev/zero
    std::string message;
};

class endless_input_test : public sramctl_case,
                           public ::testing::WithParamInterface<endless_case> {};

TEST_P(endless_input_test, is_bad_input_in_bounded_memory) {
    poke(0, text_bytes("kept"));
    const bytes before = image();
    run_options options;
    if (GetParam().from_standard_input)
        options.input_path = "/dev/zero";
    if (address_space_limited)
        options.address_space = memory_limit;
    const run_result r = run_with(GetParam().args, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    EXPECT_EQ(image(), before);
}

INSTANTIATE_TEST_SUITE_P(
    inputs, endless_input_test,
    ::testing::Values(
        endless_case{{"write", "0", "--file", "/dev/zero"},
                     false,
                     "offset 0 and more than 65536 bytes from file '/dev/zero' pass the end of "
                     "the usable store"},
        endless_case{{"write", "0x100"}, true, "more than 65280 bytes from standard input"},
        endless_case{{"--mode", "dual", "write", "0", "-f", "-"},
                     true,
                     "more than 16384 bytes from standard input pass the end of the usable store: "
                     "it holds 16384 bytes in the dual layout"},
        endless_case{{"sas", "write", "0", "--file", "/dev/zero"},
                     false,
                     "more than 4096 bytes from file '/dev/zero' pass the end of the SAS area"},
        endless_case{{"restore", "/dev/zero"},
                     false,
                     "file '/dev/zero' holds more than the device's 65536 bytes"},
        endless_case{{"restore", "-"}, true, "standard input holds more than the device's"},
        endless_case{{"verify", "/dev/zero"}, false, "holds more than the device's 65536 bytes"}));

TEST_F(sramctl_case, data_that_just_fits_is_written_and_one_byte_more_is_refused) {
    const std::string file = folder() + "/four.bin";
    ASSERT_TRUE(succeeded(run({"write", "0", "--hex", "01020304"})));
    ASSERT_TRUE(succeeded(run({"read", "0", "4", "-o", file})));
    EXPECT_TRUE(succeeded(run({"write", "65532", "--file", file})));
    EXPECT_EQ(image_at(65532, 4), (bytes{1, 2, 3, 4}));
    const run_result r = run({"write", "65533", "--file", file});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("offset 65533 and more than 3 bytes from file"), std::string::npos)
        << r.err;
}

} // namespace
} // namespace sramctl_test
