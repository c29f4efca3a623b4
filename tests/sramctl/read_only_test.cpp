// Read-only images: commands that only look work on them and never change
// them, as root too; commands that write say that the image is read-only.
#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

namespace fs = std::filesystem;

// An archived image: a mirrored exception log with two codes (which a
// registration would empty and sramctl put back), mode 0444, and a
// modification time years back, so that any write to it shows.
class read_only_image : public sramctl_case {
  protected:
    // The order matters: the poke needs a writable file and would renew the modification time, so
    // it comes before both the time and the mode are set. Changing the mode afterwards leaves the
    // modification time alone.
    void SetUp() override {
        sramctl_case::SetUp();
        // In the mirrored layout each word is stored twice: 02 05 02 05 is one word and its copy,
        // 06 00 06 00 the next. Read through the layout, the log is 02 05 06 00: the count 2, then
        // the codes 5 and 6.
        poke(0xF000, {2, 5, 2, 5, 6, 0, 6, 0});
        fs::last_write_time(image_path(), archived_);
        fs::permissions(image_path(),
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // The user nobody reaches the folder, and reads the image only.
        fs::permissions(folder(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        // Taken last, so that it holds the log just poked; reading does not move the modification
        // time.
        before_ = image();
    }

    // The bytes alone are not enough: a command that writes and then puts the old contents back
    // leaves them equal, but the modification time gives it away.
    void expect_untouched() const {
        EXPECT_EQ(image(), before_);
        EXPECT_EQ(fs::last_write_time(image_path()), archived_) << "the image was written";
    }

    // As the user nobody when the tests run as root, for whom the kernel
    // ignores the file's mode; false when nobody cannot run sramctl here.
    bool can_run_unprivileged() const {
        // The probe is --version, which needs no image, so a failure tells of the user or the
        // program and not of the file's mode.
        run_options options;
        options.unprivileged = true;
        return run_with({"--version"}, options).status == 0;
    }

    // Five years of 365 days. It is set when the fixture is constructed, before SetUp uses it, and
    // stays const so that the later comparison is with the same instant.
    const fs::file_time_type archived_ =
        fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5);
    bytes before_;
};

class looking_test : public read_only_image,
                     public ::testing::WithParamInterface<std::vector<std::string>> {};

// For an ordinary user the first run already meets mode 0444. Root passes over the mode, so that
// run shows only that sramctl does not write by itself, and a second run as nobody shows that it
// works where the kernel would refuse.
TEST_P(looking_test, works_and_never_changes_the_image) {
    const run_result as_is = run(GetParam());
    EXPECT_TRUE(succeeded(as_is)) << (geteuid() == 0 ? "as root" : "");
    expect_untouched();
    if (geteuid() != 0)
        return;
    // The skip comes after the first run has been checked, so as root that half counts even where
    // nobody cannot run sramctl.
    if (!can_run_unprivileged())
        GTEST_SKIP() << "the user nobody cannot run the built sramctl here";
    run_options options;
    options.unprivileged = true;
    const run_result unprivileged = run_with(GetParam(), options);
    EXPECT_TRUE(succeeded(unprivileged)) << "as a user who may not write the image";
    // Being unable to write must not change what is told, so the output has to equal that of the
    // first run.
    EXPECT_EQ(unprivileged.out, as_is.out);
    expect_untouched();
}

INSTANTIATE_TEST_SUITE_P(
    commands, looking_test,
    ::testing::Values(std::vector<std::string>{"info"},
                      std::vector<std::string>{"--mode", "mirror", "read", "0", "16"},
                      std::vector<std::string>{"get8", "1"}, std::vector<std::string>{"get16", "2"},
                      std::vector<std::string>{"get32", "4"}, std::vector<std::string>{"dump", "-"},
                      std::vector<std::string>{"--mode", "mirror", "log"},
                      std::vector<std::string>{"sas", "read", "0", "4"},
                      std::vector<std::string>{"--mode", "mirror", "sas", "read", "0", "3"},
                      std::vector<std::string>{"--mode", "dual", "res", "read", "0", "4"},
                      std::vector<std::string>{"--mode", "mirror", "check"},
                      std::vector<std::string>{"verify", "device.img"}));

class writing_test : public read_only_image,
                     public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(writing_test, says_the_image_is_read_only_and_leaves_it) {
    // Root has to step down to nobody here, as the kernel would let root write the file and no
    // refusal would come. The probe runs only for root, since && stops at the first false operand.
    if (geteuid() == 0 && !can_run_unprivileged())
        GTEST_SKIP() << "the user nobody cannot run the built sramctl here";
    run_options options;
    options.unprivileged = true;
    const run_result r = run_with(GetParam(), options);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("no device to write: image '" + image_path() +
                         "' is read-only (Permission denied): this command writes to the device"),
              std::string::npos)
        << r.err;
    expect_untouched();
}

TEST_P(writing_test, is_refused_when_the_environment_asks_for_read_only) {
    // With the owner's write bit back, the mode no longer stands in the way and the refusal can
    // come only from the ro: prefix. The add option keeps the read bits, and a change of mode does
    // not touch the modification time that expect_untouched compares.
    fs::permissions(image_path(), fs::perms::owner_write, fs::perm_options::add);
    std::vector<std::string> args = GetParam();
    // No --image is given, so the variable chooses the device.
    const run_result r = run_in_folder(args, {"RB24SIM_IMAGE=ro:" + image_path()});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("is read-only (RB24SIM_IMAGE names it with ro:), and this command writes"),
              std::string::npos)
        << r.err;
    expect_untouched();
}

// The commands differ in how they come to write: bytes, single values, the log, the two areas, a
// repair and a whole image. The check is here for its --repair; without it, check is among the
// commands that only look.
INSTANTIATE_TEST_SUITE_P(commands, writing_test,
                         ::testing::Values(std::vector<std::string>{"write", "0", "x"},
                                           std::vector<std::string>{"set8", "0", "1"},
                                           std::vector<std::string>{"log", "add", "1"},
                                           std::vector<std::string>{"log", "clear"},
                                           std::vector<std::string>{"sas", "write", "0", "x"},
                                           std::vector<std::string>{"res", "write", "0", "x"},
                                           std::vector<std::string>{"--mode", "dual", "check",
                                                                    "--repair"},
                                           std::vector<std::string>{"restore", "device.img"}));

TEST_F(read_only_image, the_environment_asks_for_read_only_and_looking_works) {
    fs::permissions(image_path(), fs::perms::owner_write, fs::perm_options::add);
    const run_result r = run_in_folder({"--mode", "mirror", "sas", "read", "0", "3", "--raw"},
                                       {"RB24SIM_IMAGE=ro:" + image_path()});
    ASSERT_TRUE(succeeded(r));
    // Three logical bytes are the first word, 02 05, and the low byte of the second, 06. A read
    // that ignored the mirrored layout would give 02 05 02.
    EXPECT_EQ(r.out, std::string("\x02\x05\x06", 3));
    expect_untouched();
}

} // namespace
} // namespace sramctl_test
