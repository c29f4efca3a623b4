// --json: one document on standard output for every run, errors included,
// each with its format's version, the versions of sramctl and the library,
// and the exit status; commands that change the device report what they
// wrote; text goes out as UTF-8 as it stands.
#include <filesystem>
#include <fstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// One command line that must fail, and the exit status it must fail with. The message is not
// stored here: the test takes it from standard error and looks for the same text in the document,
// so a reworded message needs no change to the cases.
struct error_case {
    std::vector<std::string> args;
    int status;
};

// Cases go through run_in_folder, not run, because their arguments name the image themselves or,
// as with "erase", leave it out.
class json_error_test : public sramctl_case, public ::testing::WithParamInterface<error_case> {};

// The document holds the message standard error shows, and the status.
TEST_P(json_error_test, is_one_document_with_the_message_and_status) {
    // The mirrored layout stores each 16-bit word twice, so offset 0x10 lies at device offset
    // 0x20. The copies here are 01 02 and ff 02; they differ, and get16 in mirror mode has to
    // fail.
    poke(0x20, {0x01, 0x02, 0xff, 0x02}); // a damaged mirrored word at 0x10
    const run_result r = run_in_folder(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    // This must be an ASSERT: substr(9) below throws when the text is shorter than the prefix.
    ASSERT_EQ(r.err.rfind("sramctl: ", 0), 0u) << r.err;
    // Drops the 9 characters of "sramctl: " and the final newline, 10 in all: "sramctl: x\n" has
    // 11 characters, which leaves 1, the "x".
    const std::string message = r.err.substr(9, r.err.size() - 10);
    EXPECT_EQ(fields_of(r), R"({"error":{"message":)" + json_quoted(message) + "}}");
}

// Status 2 stands for refused command lines, 3 for an image that cannot be opened, 1 for the
// damaged word. Several refusals combine --json with --raw or with "-" as the output, where raw
// bytes and the document would share standard output. One case puts --json last, so the option has
// to count wherever it stands.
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

// A command that must succeed, given without --json, which the test puts in front.
struct report_case {
    std::vector<std::string> args;
    std::string fields; // the document after the versions
};

class json_report_test : public sramctl_case, public ::testing::WithParamInterface<report_case> {};

// The whole remainder is compared as text, so the order of the fields and their spacing are part
// of what is checked.
TEST_P(json_report_test, tells_what_the_command_did) {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const run_result r = run(args);
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(fields_of(r), GetParam().fields);
}

// Numbers come out in decimal whatever form they were given in: 0x10 as 16, 0xab as 171. Data
// comes out as hex, so "ab" is 6162. cleared_bytes is 128, the count byte and 127 slots, and
// leaves out the further copies the dual layout keeps. With -o, read names the file in place of
// the hex, and --version has nothing to add to the versions.
INSTANTIATE_TEST_SUITE_P(
    commands, json_report_test,
    ::testing::Values(
        report_case{{"write", "0x10", "ab"}, R"({"offset":16,"length":2,"hex":"6162"})"},
        report_case{{"sas", "write", "0x100", "--hex", "ff00"},
                    R"({"offset":256,"length":2,"hex":"ff00"})"},
        report_case{{"set16", "6", "513"}, R"({"offset":6,"width":16,"value":513})"},
        report_case{{"--mode", "mirror", "set8", "3", "0xab"},
                    R"({"offset":3,"width":8,"value":171})"},
        report_case{{"log", "add", "5", "0x11"}, R"({"layout":"plain","added":[5,17]})"},
        report_case{{"--mode", "dual", "log", "clear"}, R"({"layout":"dual","cleared_bytes":128})"},
        report_case{{"dump", "saved.img"}, R"({"file":"saved.img","length":65536})"},
        report_case{{"read", "1", "2", "-o", "two.bin"},
                    R"({"offset":1,"length":2,"file":"two.bin"})"},
        report_case{{"--version"}, "{}"}));

// The dump comes first because restore needs a file of the device's size.
TEST_F(sramctl_case, restore_reports_the_file_it_wrote) {
    ASSERT_TRUE(succeeded(run({"dump", "saved.img"})));
    const run_result r = run({"--json", "restore", "saved.img"});
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(fields_of(r), R"({"file":"saved.img","length":65536,"verified":true})");
}

TEST_F(sramctl_case, help_comes_as_a_document_too) {
    const run_result help = run_in_folder({"--json", "help", "read"});
    ASSERT_TRUE(succeeded(help));
    // rfind with position 0 matches only at the start, so the rest of the help text may change
    // freely.
    EXPECT_EQ(fields_of(help).rfind(R"({"help":"Show LENGTH bytes from OFFSET)", 0), 0u)
        << help.out;
}

TEST_F(sramctl_case, version_tells_sramctl_and_the_library_and_touches_no_device) {
    const run_result r = run_in_folder({"--version"});
    ASSERT_TRUE(succeeded(r));
    // Both versions are compared with SRAMCTL_VERSION, so the tool and the library have to carry
    // the same one.
    EXPECT_EQ(r.out, std::string("sramctl ") + SRAMCTL_VERSION + "\nrazaziz library " +
                         SRAMCTL_VERSION + ", part number LWD 517 3846, revision K3F27\n");
    // sram.img is the image a run falls back to when none is named.
    EXPECT_FALSE(std::filesystem::exists(folder() + "/sram.img"));
}

// An image name and its spelling in the document. The two differ where bytes are replaced or
// escaped.
struct text_case {
    const char *what;
    std::string name;    // of an image in the case's folder
    std::string written; // how the document writes it, between its quotes
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// text_case. It prints the ASCII label and keeps the invalid bytes of some names out of the test's
// output.
void PrintTo(const text_case &c, std::ostream *os) {
    *os << c.what;
}

class json_text_test : public sramctl_case, public ::testing::WithParamInterface<text_case> {};

// UTF-8 stays as it is, bytes that are no UTF-8 become U+FFFD, control
// characters are escaped: the document is valid UTF-8 JSON either way.
TEST_P(json_text_test, a_path_is_written_as_utf8) {
    const std::string path = folder() + "/" + GetParam().name;
    {
        // The inner scope closes the stream, so the zeros are flushed to the file before sramctl
        // opens it.
        std::ofstream image(path, std::ios::binary);
        image << std::string(image_size, '\0');
    }
    // Dumping to a path built from the same name brings that name into the "file" field.
    const run_result r = run_in_folder({"--json", "--image", path, "dump", path + ".dump"});
    ASSERT_TRUE(succeeded(r));
    EXPECT_NE(r.out.find(R"("file":")" + folder() + "/" + GetParam().written + R"(.dump")"),
              std::string::npos)
        << r.out;
    EXPECT_NE(fields_of(r), "") << "one valid document";
    // No image has this name, so the run fails and the path shows up inside an error message,
    // where it must be spelled the same way.
    const run_result failed = run_in_folder({"--json", "--image", path + ".gone", "info"});
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.out.find("image '" + folder() + "/" + GetParam().written + ".gone'"),
              std::string::npos)
        << failed.out;
}

// In "cut\xc3.img" the lead byte has no continuation byte: it alone becomes U+FFFD (ef bf bd) and
// the dot after it survives. The lambda turns the labels into test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    paths, json_text_test,
    ::testing::Values(text_case{"ascii", "plain.img", "plain.img"},
                      text_case{"accented", "caf\xc3\xa9.img", "caf\xc3\xa9.img"},
                      text_case{"cjk", "\xe8\xa8\x98\xe6\x86\xb6.img",
                                "\xe8\xa8\x98\xe6\x86\xb6.img"},
                      text_case{"emoji", "\xf0\x9f\x94\x8b.img", "\xf0\x9f\x94\x8b.img"},
                      text_case{"invalid_byte", "bad\xff.img", "bad\xef\xbf\xbd.img"},
                      text_case{"cut_sequence", "cut\xc3.img", "cut\xef\xbf\xbd.img"},
                      text_case{"quote_and_tab", "q\"t\t.img", "q\\\"t\\t.img"}),
    [](const ::testing::TestParamInfo<text_case> &param) { return std::string(param.param.what); });

// The device is an object: its kind and its path, apart.
TEST_F(sramctl_case, the_device_is_told_by_kind_and_path) {
    const std::string path = json_quoted(image_path());
    const std::string image = R"({"kind":"image","path":)" + path + "}";
    const std::string device_file = R"({"kind":"device_file","path":)" + path + "}";
    const run_result on_image = run({"--json", "info"});
    // The trailing comma in the prefix shows that the device object comes first and holds nothing
    // beyond kind and path.
    EXPECT_EQ(fields_of(on_image).rfind(R"({"device":)" + image + ",", 0), 0u) << on_image.out;
    // The same file is opened through --device, so the kind has to follow the option used and not
    // the file.
    const run_result on_file = run_in_folder({"--json", "--device", image_path(), "info"});
    EXPECT_EQ(fields_of(on_file).rfind(R"({"device":)" + device_file + ",", 0), 0u) << on_file.out;
    // --verbose adds device_requests, which carries a device object of its own in the same form.
    const run_result requests = run({"--json", "--verbose", "get8", "0"});
    EXPECT_NE(fields_of(requests).find(R"("device_requests":{"device":)" + image + ","),
              std::string::npos)
        << requests.out;
}

} // namespace
} // namespace sramctl_test
