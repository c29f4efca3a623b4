// Choosing the device (--image, $RB24SIM_IMAGE, sram.img, --create with
// --size), dump and restore of the whole device, and what info reports.
// tests/sramctl/missing_image_test.cpp holds the commands on a missing image.
#include <filesystem>
#include <fstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// With an error code file_size does not throw. For a missing file it returns the largest
// uintmax_t, so the size comparison fails and the test goes on.
uintmax_t size_of(const std::string &path) {
    std::error_code error;
    return std::filesystem::file_size(path, error);
}

TEST_F(sramctl_case, without_image_or_environment_create_makes_sram_img_in_the_folder) {
    // Neither --image nor a variable names a file here, which leaves the default name in the
    // working folder.
    ASSERT_TRUE(succeeded(run_in_folder({"--create", "--size", "1M", "write", "0", "x"})));
    EXPECT_EQ(size_of(folder() + "/sram.img"), 1024u * 1024u);
    // Once made, it is the image of every command, --create or not.
    const run_result back = run_in_folder({"read", "0", "1", "--raw"});
    ASSERT_TRUE(succeeded(back));
    EXPECT_EQ(back.out, "x");
    // --create is accepted on an image that is already there, given the size it has.
    EXPECT_TRUE(succeeded(run_in_folder({"--create", "--size", "1M", "info"})));
}

TEST_F(sramctl_case, the_environment_names_the_image_and_create_makes_it) {
    const std::string chosen = folder() + "/chosen.img";
    ASSERT_TRUE(succeeded(run_in_folder({"--create", "--size", "32K", "write", "0", "x"},
                                        {"RB24SIM_IMAGE=" + chosen})));
    EXPECT_EQ(size_of(chosen), 32u * 1024u);
    // The variable replaces the default name; nothing may appear under sram.img as well.
    EXPECT_FALSE(std::filesystem::exists(folder() + "/sram.img"));
    // An existing image of that size is taken as it is.
    const run_result again =
        run_in_folder({"--size", "32768", "read", "0", "1", "--raw"}, {"RB24SIM_IMAGE=" + chosen});
    ASSERT_TRUE(succeeded(again));
    EXPECT_EQ(again.out, "x");
}

TEST_F(sramctl_case, dump_and_restore_copy_the_whole_raw_device) {
    // Marks both ends of the device, so that a dump that is cut short or shifted cannot match.
    poke(0, {1, 2, 3});
    poke(image_size - 2, {0xfe, 0xff});
    const std::string saved = folder() + "/saved.img";
    // The dual layout is named on purpose: dump still copies all device bytes, both banks and both
    // copies, and not the logical contents of one bank.
    ASSERT_TRUE(succeeded(run({"--mode", "dual", "dump", saved})));
    const bytes original = image();
    {
        std::ifstream file(saved, std::ios::binary);
        EXPECT_EQ(bytes(std::istreambuf_iterator<char>(file), {}), original);
    }
    // Five bytes of 0xff cover the three marked bytes and two more, so the image differs from the
    // dump until restore puts it back.
    ASSERT_TRUE(succeeded(run({"write", "0", "--hex", "ffffffffff"})));
    ASSERT_TRUE(succeeded(run({"restore", saved})));
    EXPECT_EQ(image(), original);
}

struct info_case {
    const char *mode;
    // Listed in the order info prints them; the test joins them with line ends and compares them
    // as one block.
    std::vector<std::string> lines; // the lines about sizes and places
};

class info_test : public sramctl_case, public ::testing::WithParamInterface<info_case> {};

TEST_P(info_test, info_tells_the_sizes_and_where_the_areas_lie) {
    const run_result r = run({"--mode", GetParam().mode, "info"});
    ASSERT_TRUE(succeeded(r));
    std::string expected =
        "device          image " + image_path() + "\ndevice size     65536 bytes\n";
    for (const std::string &line : GetParam().lines)
        expected += line + "\n";
    // Compares only as much of the output as is expected, so lines that follow the block do not
    // matter; the library line is looked for separately.
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    EXPECT_NE(r.out.find("\nlibrary         LWD 517 3846, revision K3F27\n"), std::string::npos);
}

// The numbers follow from a device of 65536 bytes, of which a logical byte takes one, two or four.
// In each layout the registered SAS area lowers the usable size by 4096, as in 32768 - 4096 =
// 28672, even where the area itself has 2048 logical bytes. Device places are logical ones doubled
// where copies are kept: mirror 0x7800 becomes 0xf000, and dual 0x3800 becomes 0x7000, with bank B
// 0x8000 above it.
INSTANTIATE_TEST_SUITE_P(
    layouts, info_test,
    ::testing::Values(
        info_case{"plain",
                  {"layout          plain (mode 0x00)", "logical size    65536 bytes",
                   "usable size     65536 bytes",
                   "                61440 once the SAS area is registered",
                   "SAS area        4096 bytes at logical 0x0000f000-0x0000ffff",
                   "                on the device 0x0000f000-0x0000ffff",
                   "reserved block  8192 bytes at logical 0x0000e000-0x0000ffff",
                   "                once the SAS area is registered"}},
        info_case{"mirror,verify",
                  {"layout          mirror (mode 0x05)", "logical size    32768 bytes",
                   "usable size     32768 bytes",
                   "                28672 once the SAS area is registered",
                   "SAS area        2048 bytes at logical 0x00007800-0x00007fff",
                   "                on the device 0x0000f000-0x0000ffff",
                   "reserved block  8192 bytes at logical 0x00006000-0x00007fff",
                   "                once the SAS area is registered"}},
        info_case{"dual",
                  {"layout          dual (mode 0x08)", "logical size    16384 bytes per bank",
                   "usable size     16384 bytes",
                   "                12288 once the SAS area is registered",
                   "SAS area        2048 bytes at logical 0x00003800-0x00003fff of each bank",
                   "                on the device 0x00007000-0x00007fff and 0x0000f000-0x0000ffff",
                   "reserved block  8192 bytes at logical 0x00002000-0x00003fff of each bank",
                   "                once the SAS area is registered"}}));

} // namespace
} // namespace sramctl_test
