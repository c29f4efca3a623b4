// Bad input: exit status 2, one line on standard error that names what was
// wrong, nothing on standard output, and the device untouched; no device:
// exit status 3 in the same manner.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// Runs sramctl on command lines it must turn down and checks that each refusal is clean. Each case
// pairs arguments with a fragment of the expected error. The fixture prepares a patterned image, a
// four-byte file and a dangling link, then runs the command and compares exit status, both output
// streams and the image before and after. Usage errors and missing devices share the fixture and
// differ in the status they expect.
struct bad_input_case {
    // After --image <the case's image> unless they name an image; SMALL
    // stands for a file of 4 bytes.
    std::vector<std::string> args;
    // Looked for anywhere in standard error, so a fragment is enough; an empty string would match
    // whatever was printed.
    std::string message; // part of the error line
};

// One class serves both suites through the two aliases below, so a change to the checks here
// applies to both kinds of refusal.
class refused_test : public sramctl_case, public ::testing::WithParamInterface<bad_input_case> {
  protected:
    // This override replaces the base SetUp for GoogleTest, so the base one has to be called by
    // hand, before the image and folder are used.
    void SetUp() override {
        sramctl_case::SetUp();
        // A pattern everywhere, so that any write shows; a file of another
        // size; and a link to an image that does not exist.
        bytes pattern(image_size);
        // Since 13 is odd, the values run through all 256 bytes before repeating: offset 0 holds
        // 1, offset 1 holds 14, offset 20 holds 261 - 256 = 5. Neighbours differ, so shifted bytes
        // show as well as overwritten ones.
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = static_cast<uint8_t>(i * 13 + 1);
        poke(0, pattern);
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before sramctl opens it. The four letters are the "4 bytes" that the messages
        // quote.
        std::ofstream(folder() + "/small.img", std::ios::binary) << "tiny";
        // A relative target is resolved from the folder of the link, so it points at missing.img
        // beside it, the path that expect_refused checks at the end.
        std::filesystem::create_symlink("missing.img", folder() + "/dangling.img");
    }

    // Refused with that status, one line on standard error naming what was
    // wrong, nothing on standard output, and no file changed or made.
    void expect_refused(int status) {
        // Taken before the run, so the comparison below covers the whole image and not just the
        // offset a case names.
        const bytes before = image();
        // A copy, because GetParam returns a const reference and the placeholders are filled in
        // below.
        std::vector<std::string> args = GetParam().args;
        // The cases are built before the fixture has a folder, so they carry placeholders. Only an
        // argument that equals the placeholder as a whole is replaced.
        for (std::string &a : args) {
            if (a == "SMALL")
                a = folder() + "/small.img";
            if (a == "DANGLING")
                a = folder() + "/dangling.img";
        }
        // The default goes in front of the command, and only if the case has no --image of its
        // own. The case with no arguments thus runs as --image and a path, still without a
        // command.
        if (std::find(args.begin(), args.end(), "--image") == args.end())
            args.insert(args.begin(), {"--image", image_path()});
        const run_result r = run_sramctl(args, in_folder(folder()));
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(r.err.rfind("sramctl: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
        // The first newline must be the last character, which means one complete line. With empty
        // output both sides would be npos and agree, but the prefix test above already fails then.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(image(), before);
        EXPECT_FALSE(std::filesystem::exists(folder() + "/missing.img"))
            << "nothing is created through the link";
    }
};

using bad_input_test = refused_test;
using no_device_test = refused_test;

// GoogleTest registers a suite under the name written here, so the two aliases of one class keep
// separate lists of cases.
TEST_P(bad_input_test, is_refused_with_one_line_and_leaves_the_device_alone) {
    expect_refused(2);
}

// These cases all name their own --image, so the image compared before and after is the fixture's,
// which the command was not given.
TEST_P(no_device_test, is_refused_with_its_own_status) {
    expect_refused(3);
}

// Many cases sit just past a limit. In the mirror layout 32767 plus 2 bytes ends at 32769, one
// over 32768; in dual 16383 plus 2 ends at 16385, one over 16384. 4194304K is 4294967296, one
// above the 32-bit maximum, while 65K is a valid number, 66560, that fails only against the store
// size. When a limit or a message changes, the matching fragment has to change with it.
INSTANTIATE_TEST_SUITE_P(
    inputs, bad_input_test,
    ::testing::Values(
        bad_input_case{{}, "no command given: the commands are info, read"},
        bad_input_case{{"erase"}, "unknown command 'erase'"},
        bad_input_case{{"--mode", "triple", "info"}, "unknown mode 'triple': allowed are plain"},
        bad_input_case{{"--mode", "mirror,,direct", "info"}, "unknown mode ''"},
        bad_input_case{{"--mode", "plain,dual", "write", "0", "x"}, "names two layouts"},
        bad_input_case{{"--mode", "0x81", "write", "0", "x"}, "release bit"},
        bad_input_case{{"--mode", "256", "info"}, "above 255"},
        bad_input_case{{"write", "ten", "x"}, "OFFSET 'ten' is not a number"},
        bad_input_case{{"write", "-4", "x"}, "OFFSET '-4' is negative"},
        bad_input_case{{"write", "0x100000000", "x"}, "OFFSET '0x100000000' is above 4294967295"},
        bad_input_case{{"write", "99999999999999999999", "x"}, "is above 4294967295"},
        bad_input_case{{"write", "0xfffff", "x"},
                       "pass the end of the usable store: it holds "
                       "65536 bytes in the plain layout"},
        bad_input_case{{"--mode", "mirror", "write", "32767", "xy"},
                       "it holds 32768 bytes in the mirror layout"},
        bad_input_case{{"--mode", "dual", "read", "16383", "2"},
                       "it holds 16384 bytes in the dual layout"},
        bad_input_case{{"read", "0", "0"}, "LENGTH 0 reads nothing"},
        bad_input_case{{"read", "0", "1x"}, "LENGTH '1x' is not a number"},
        bad_input_case{{"read", "0"}, "read: LENGTH is required"},
        bad_input_case{{"read", "0", "1", "2"}, "read: unexpected argument '2'"},
        bad_input_case{{"write", "0", "--hex", "4g"}, "--hex '4g' is not hex"},
        bad_input_case{{"write", "0", "--hex", "123"}, "odd number of hex digits"},
        bad_input_case{{"write", "0", "x", "--hex", "00"}, "give the data once"},
        bad_input_case{{"write", "0"}, "no data to write"},
        bad_input_case{{"write", "0", "--file", "/no/such/file"},
                       "file '/no/such/file' cannot be read"},
        bad_input_case{{"set8", "0", "0x100"}, "VALUE '0x100' is above 255"},
        bad_input_case{{"set16", "0", "65536"}, "VALUE '65536' is above 65535"},
        bad_input_case{{"set32", "0", "-1"}, "VALUE '-1' is negative"},
        bad_input_case{{"--mode", "mirror", "set32", "3", "1"}, "OFFSET 3 is odd"},
        bad_input_case{{"set16", "65535", "1"}, "pass the end of the usable store"},
        bad_input_case{{"log", "add", "256"}, "CODE '256' is above 255"},
        bad_input_case{{"log", "add", "1", "x"}, "CODE 'x' is not a number"},
        bad_input_case{{"log", "tidy"}, "log: unexpected argument 'tidy'"},
        bad_input_case{{"sas"}, "sas needs read or write"},
        bad_input_case{{"sas", "write", "4095", "xy"},
                       "pass the end of the SAS area: it holds 4096"},
        bad_input_case{{"--mode", "dual", "sas", "read", "2048", "1"},
                       "pass the end of the SAS area: it holds 2048 bytes in the dual layout"},
        bad_input_case{{"res", "write", "8191", "xy"},
                       "pass the end of the reserved block: it "
                       "holds 8192"},
        bad_input_case{{"check"}, "check needs the layout the device is kept in"},
        bad_input_case{{"check", "--repair"}, "check --repair needs the layout the device is kept"},
        bad_input_case{{"--mode", "direct", "check", "--repair"},
                       "check --repair mends the copies of the mirrored layouts"},
        bad_input_case{{"restore", "SMALL"}, "holds 4 bytes but the device 65536"},
        bad_input_case{{"restore", "/no/such/image"}, "cannot be read"},
        bad_input_case{{"dump", "/no/such/folder/out.img"}, "cannot be written"},
        bad_input_case{{"--size", "128K", "info"}, "holds 65536 bytes but --size asks for 131072"},
        bad_input_case{{"--size", "1000", "info"}, "give a multiple of 4K from 32K to 2G - 4K"},
        bad_input_case{{"--size", "2G", "info"}, "is above 2G - 4K (2147479552 bytes)"},
        bad_input_case{{"--size", "big", "info"}, "--size 'big' is not a number"},
        bad_input_case{{"--create", "info"}, "--create makes a new image of --size bytes"},
        bad_input_case{{"read", "0", "1Q"}, "LENGTH '1Q' is not a number"},
        bad_input_case{{"read", "0", "4194304K"}, "LENGTH '4194304K' is above 4294967295"},
        bad_input_case{{"read", "0", "65K"}, "offset 0 and length 66560 pass the end"},
        bad_input_case{{"verify", "SMALL"}, "holds 4 bytes but the device 65536: verify needs"},
        bad_input_case{{"help", "erase"}, "help: no command 'sramctl erase'"}));

// No device: exit status 3, the same one line, and nothing created or changed.
INSTANTIATE_TEST_SUITE_P(
    devices, no_device_test,
    ::testing::Values(
        bad_input_case{{"--image", "/", "info"}, "no device: image '/' is not a regular file"},
        bad_input_case{{"--image", "/no/such/folder/x.img", "--create", "--size", "64K", "info"},
                       "cannot be created"},
        bad_input_case{{"--image", "SMALL", "info"}, "holds 4 bytes: an image holds a multiple"},
        bad_input_case{{"--image", "DANGLING", "write", "0", "x"},
                       "is a symbolic link to 'missing.img', which does not exist"},
        bad_input_case{{"--image", "DANGLING", "info"}, "creates no image through a link"},
        bad_input_case{{"--image", "DANGLING", "--create", "--size", "32K", "info"},
                       "creates no image through a link"}));

} // namespace
} // namespace sramctl_test
