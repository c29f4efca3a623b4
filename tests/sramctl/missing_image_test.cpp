// A missing image is made only with --create: every command on a mistyped
// path ends with exit status 3, a line naming the path and --create, and no
// file made, an output file included.
#include <algorithm>
#include <filesystem>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::vector<std::string>> every_command{
    {"info"},
    {"read", "0", "16"},
    {"read", "0", "16", "-o", "out.bin"},
    {"write", "0", "x"},
    {"get8", "0"},
    {"get16", "0"},
    {"get32", "0"},
    {"set8", "0", "1"},
    {"set16", "0", "1"},
    {"set32", "0", "1"},
    {"log"},
    {"log", "add", "1"},
    {"log", "clear"},
    {"sas", "read", "0", "4"},
    {"sas", "write", "0", "x"},
    {"res", "read", "0", "4"},
    {"res", "write", "0", "x"},
    {"--mode", "mirror", "check"},
    {"--mode", "dual", "check", "--repair"},
    {"dump", "out.img"},
    {"restore", "device.img"},
    {"verify", "device.img"},
    {"record", "read", "0x100", "112"},
    {"record", "write", "0x100", "112", "--hex", "00"},
    {"record", "format", "0x100", "112"},
    {"record", "show", "0x100", "112"},
};

class missing_image_test : public sramctl_case,
                           public ::testing::WithParamInterface<std::vector<std::string>> {
  protected:
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The command with the words before it, in the case's folder.
    void expect_no_device(std::vector<std::string> before, const std::string &path,
                          const std::vector<std::string> &environment = {}) const {
        const std::vector<std::string> kept = files();
        before.insert(before.end(), GetParam().begin(), GetParam().end());
        const run_result r = run_in_folder(before, environment);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "sramctl: no device: image '" + path +
                             "' does not exist: give its path, or --create --size SIZE to make "
                             "it\n");
        EXPECT_EQ(files(), kept) << "no file is made";
    }
};

TEST_P(missing_image_test, a_mistyped_image_is_no_device) {
    expect_no_device({"--image", "tpyo.img"}, "tpyo.img");
}

INSTANTIATE_TEST_SUITE_P(commands, missing_image_test, ::testing::ValuesIn(every_command));

// The other ways of naming the image reach the same refusal: one command
// that looks and one that writes for each.
using missing_image_named_otherwise = missing_image_test;

TEST_P(missing_image_named_otherwise, is_no_device_either) {
    expect_no_device({"--image", "tpyo.img", "--size", "64K"}, "tpyo.img");
    expect_no_device({}, "tpyo.img", {"RB24SIM_IMAGE=tpyo.img"});
    expect_no_device({}, "sram.img");
}

INSTANTIATE_TEST_SUITE_P(commands, missing_image_named_otherwise,
                         ::testing::Values(std::vector<std::string>{"info"},
                                           std::vector<std::string>{"write", "0", "x"}));

} // namespace
} // namespace sramctl_test
