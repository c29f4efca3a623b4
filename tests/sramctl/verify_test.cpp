// verify: the raw device compared with a dump, the first differing bytes
// listed with the count, exit status 1 while they differ.
#include <algorithm>
#include <fstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// Every case starts from a dump that equals the device: SetUp pokes "saved" into the zeroed image
// and dumps it. What a case pokes afterwards changes the device alone, so the file keeps the old
// bytes and the differences expected follow from those pokes.
class verify_test : public sramctl_case {
  protected:
    void SetUp() override {
        sramctl_case::SetUp();
        poke(0x100, text_bytes("saved"));
        // A fatal failure here keeps GoogleTest from running the case's body, so no case compares
        // against a dump that was not made.
        ASSERT_TRUE(succeeded(run({"dump", dump_path()})));
    }
    std::string dump_path() const { return folder() + "/saved.img"; }
};

TEST_F(verify_test, a_matching_dump_passes) {
    // The dump was taken without a mode; verify still covers all 65536 raw bytes under dual, not
    // one bank's half.
    const run_result r = run({"--mode", "dual", "verify", dump_path()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(r.out, "the device matches file '" + dump_path() + "': 65536 bytes\n");
}

TEST_F(verify_test, differences_are_listed_with_their_count) {
    // 0x101 holds the second letter of "saved": 'a' (0x61) stays in the file while the device gets
    // 'A' (0x41).
    poke(0x101, {'A'});
    // The device's last byte, so a comparison that stops short of the end would miss it.
    poke(0xFFFF, {0x80});
    const run_result r = run({"verify", dump_path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "0x00000101: device 0x41, file 0x61\n"
                     "0x0000ffff: device 0x80, file 0x00\n"
                     "2 of 65536 bytes differ between the device and file '" +
                         dump_path() + "'\n");
}

TEST_F(verify_test, only_the_first_differences_are_listed) {
    poke(0x2000, bytes(40, 0xEE));
    const run_result r = run({"verify", dump_path()});
    EXPECT_EQ(r.status, 1);
    const size_t lines = size_t(std::count(r.out.begin(), r.out.end(), '\n'));
    // Sixteen listed differences and the summary line.
    EXPECT_EQ(lines, 17u);
    EXPECT_EQ(r.out.rfind("0x00002000: device 0xee, file 0x00\n", 0), 0u);
    // The sixteenth difference, 0x2000 + 15, directly followed by the summary shows that the list
    // stops there while the count goes on to 40.
    EXPECT_NE(r.out.find("0x0000200f: device 0xee, file 0x00\n40 of 65536 bytes differ between "
                         "the device and file '" +
                         dump_path() + "' (the first 16 shown)\n"),
              std::string::npos)
        << r.out;
}

TEST_F(verify_test, json_lists_the_differences) {
    poke(0x10, {1, 2});
    const run_result r = run({"--json", "verify", dump_path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(fields_of(r), R"({"file":")" + dump_path() +
                                R"(","length":65536,"differing_bytes":2,"first_differences":)"
                                R"([{"offset":16,"device":1,"file":0},)"
                                R"({"offset":17,"device":2,"file":0}]})");
}

// A dump of another size than the device's is bad input, from a file (told
// before the device is read) as from standard input (told when it shows,
// as the comparison goes a piece at a time).
struct sized_dump {
    const char *name;
    size_t size;
    bool from_standard_input;
    std::string message;
};

class sized_dump_test : public sramctl_case, public ::testing::WithParamInterface<sized_dump> {};

TEST_P(sized_dump_test, is_bad_input) {
    const sized_dump &d = GetParam();
    // Zeros, like the fresh image, so only the size can make verify refuse the dump.
    const std::string dump(d.size, '\0');
    const std::string path = folder() + "/dump.img";
    run_result r;
    if (d.from_standard_input) {
        r = run({"verify", "-"}, dump);
    } else {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // sramctl opens it.
        std::ofstream(path, std::ios::binary) << dump;
        r = run({"verify", path});
    }
    // Status 2 sets bad input apart from the 1 of a dump that differs.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    const std::string where = d.from_standard_input ? "standard input" : "file '" + path + "'";
    EXPECT_EQ(r.err, "sramctl: " + where + d.message + "\n");
}

// 65537 is one byte too many, the smallest excess. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    dumps, sized_dump_test,
    ::testing::Values(
        sized_dump{
            "short_file", 4096, false,
            " holds 4096 bytes but the device 65536: verify needs an image of the same size"},
        sized_dump{"long_file", 65537, false,
                   " holds more than the device's 65536 bytes: verify needs an image of the same "
                   "size"},
        sized_dump{"short_input", 40000, true,
                   " holds 40000 bytes but the device 65536: verify needs an image of the same "
                   "size"},
        sized_dump{"long_input", 65537, true,
                   " holds more than the device's 65536 bytes: verify needs an image of the same "
                   "size"}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
} // namespace sramctl_test
