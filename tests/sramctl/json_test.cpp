// --json: one document on standard output for every run, errors included,
// each with the versions of sramctl and the library; commands that change
// the device report what they wrote.
#include <filesystem>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

const std::string versions = std::string("{\"version\": {\"sramctl\": \"") + SRAMCTL_VERSION +
                             "\", \"library\": \"" + SRAMCTL_VERSION +
                             "\", \"library_part_number\": \"LWD 517 3846\", "
                             "\"library_revision\": \"K3F27\"}";

struct error_case {
    std::vector<std::string> args;
    int status;
};

class json_error_test : public sramctl_case, public ::testing::WithParamInterface<error_case> {};

// The document holds the message standard error shows, and the status.
TEST_P(json_error_test, is_one_document_with_the_message_and_status) {
    poke(0x20, {0x01, 0x02, 0xff, 0x02}); // a damaged mirrored word at 0x10
    const run_result r = run_in_folder(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    ASSERT_EQ(r.err.rfind("sramctl: ", 0), 0u) << r.err;
    const std::string message = r.err.substr(9, r.err.size() - 10);
    EXPECT_EQ(r.out, versions + ", \"error\": {\"message\": \"" + message +
                         "\", \"status\": " + std::to_string(GetParam().status) + "}}\n");
}

INSTANTIATE_TEST_SUITE_P(
    errors, json_error_test,
    ::testing::Values(
        error_case{{"--json", "--image", "device.img", "read", "0", "0"}, 2},
        error_case{{"--json", "--image", "device.img", "read"}, 2},
        error_case{{"--json", "erase"}, 2},
        error_case{{"--image", "device.img", "read", "0", "1", "--raw", "--json"}, 2},
        error_case{{"--json", "--image", "device.img", "read", "0", "1", "-o", "-"}, 2},
        error_case{{"--json", "--image", "device.img", "dump", "-"}, 2},
        error_case{{"--json", "--image", "device.img", "record", "read", "0x100", "112", "--raw"},
                   2},
        error_case{{"--json", "--image", "/no/such/folder/x.img", "info"}, 3},
        error_case{{"--json", "--image", "device.img", "--mode", "mirror", "get16", "0x10"}, 1}));

struct report_case {
    std::vector<std::string> args;
    std::string fields; // the document after the versions
};

class json_report_test : public sramctl_case, public ::testing::WithParamInterface<report_case> {};

TEST_P(json_report_test, tells_what_the_command_did) {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const run_result r = run(args);
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(r.out, versions + GetParam().fields + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    commands, json_report_test,
    ::testing::Values(
        report_case{{"write", "0x10", "ab"}, ", \"offset\": 16, \"length\": 2, \"hex\": \"6162\"}"},
        report_case{{"sas", "write", "0x100", "--hex", "ff00"},
                    ", \"offset\": 256, \"length\": 2, \"hex\": \"ff00\"}"},
        report_case{{"set16", "6", "513"}, ", \"offset\": 6, \"width\": 16, \"value\": 513}"},
        report_case{{"--mode", "mirror", "set8", "3", "0xab"},
                    ", \"offset\": 3, \"width\": 8, \"value\": 171}"},
        report_case{{"log", "add", "5", "0x11"}, ", \"layout\": \"plain\", \"added\": [5, 17]}"},
        report_case{{"--mode", "dual", "log", "clear"},
                    ", \"layout\": \"dual\", \"cleared_bytes\": 128}"},
        report_case{{"dump", "saved.img"}, ", \"file\": \"saved.img\", \"length\": 65536}"},
        report_case{{"read", "1", "2", "-o", "two.bin"},
                    ", \"offset\": 1, \"length\": 2, \"file\": \"two.bin\"}"},
        report_case{{"--version"}, "}"}));

TEST_F(sramctl_case, restore_reports_the_file_it_wrote) {
    ASSERT_TRUE(succeeded(run({"dump", "saved.img"})));
    const run_result r = run({"--json", "restore", "saved.img"});
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(r.out, versions + ", \"file\": \"saved.img\", \"length\": 65536}\n");
}

TEST_F(sramctl_case, help_comes_as_a_document_too) {
    const run_result help = run_in_folder({"--json", "help", "read"});
    ASSERT_TRUE(succeeded(help));
    EXPECT_EQ(help.out.rfind(versions + ", \"help\": \"Show LENGTH bytes from OFFSET", 0), 0u)
        << help.out;
}

TEST_F(sramctl_case, version_tells_sramctl_and_the_library_and_touches_no_device) {
    const run_result r = run_in_folder({"--version"});
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(r.out, std::string("sramctl ") + SRAMCTL_VERSION + "\nrazaziz library " +
                         SRAMCTL_VERSION + ", part number LWD 517 3846, revision K3F27\n");
    EXPECT_FALSE(std::filesystem::exists(folder() + "/sram.img"));
}

} // namespace
} // namespace sramctl_test
