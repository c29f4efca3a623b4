// verify: the raw device compared with a dump, the first differing bytes
// listed with the count, exit status 1 while they differ.
#include <algorithm>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// SetUp writes the dump with the tool itself, so every case starts from a device and a file that
// agree. A case then pokes the device alone, and the dump keeps the older bytes to compare with.
class verify_test : public sramctl_case {
  protected:
    void SetUp() override {
        sramctl_case::SetUp();
        poke(0x100, text_bytes("saved"));
        ASSERT_TRUE(succeeded(run({"dump", dump_path()})));
    }
    std::string dump_path() const { return folder() + "/saved.img"; }
};

TEST_F(verify_test, a_matching_dump_passes) {
    // SetUp dumped without --mode; verify reads in dual mode here and must still find the same
    // 65536 bytes.
    const run_result r = run({"--mode", "dual", "verify", dump_path()});
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(r.out, "the device matches file '" + dump_path() + "': 65536 bytes\n");
}

TEST_F(verify_test, differences_are_listed_with_their_count) {
    // Offset 0x101 holds the second letter of "saved", so the file has 0x61 there. Offset 0xFFFF
    // is the last of the 65536 bytes, which a comparison that stops short would miss.
    poke(0x101, {'A'});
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
    // Sixteen listed differences and the summary line make 17.
    EXPECT_EQ(lines, 17u);
    // rfind from position 0 matches only at the very start, so no line may come before the first
    // difference.
    EXPECT_EQ(r.out.rfind("0x00002000: device 0xee, file 0x00\n", 0), 0u);
    // The sixteenth difference is at 0x2000 + 15 = 0x200f, and the summary must follow it
    // directly, still counting all 40.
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
    // Offsets and values are decimal in JSON: 0x10 is listed as 16.
    EXPECT_EQ(fields_of(r), R"({"file":")" + dump_path() +
                                R"(","length":65536,"differing_bytes":2,"first_differences":)"
                                R"([{"offset":16,"device":1,"file":0},)"
                                R"({"offset":17,"device":2,"file":0}]})");
}

} // namespace
} // namespace sramctl_test
