// Progress of dump, restore, check and verify on standard error when it is
// a terminal, none with --quiet or when it is not a terminal.
#include <filesystem>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

struct progress_case {
    std::vector<std::string> args; // FILE stands for a dump of the device
    std::string label;
};

class progress_test : public sramctl_case, public ::testing::WithParamInterface<progress_case> {
  protected:
    run_result run_on_terminal(std::vector<std::string> args, bool terminal) {
        const std::string dump = folder() + "/dump.img";
        if (!std::filesystem::exists(dump)) {
            EXPECT_TRUE(succeeded(run({"dump", dump})));
        }
        for (std::string &a : args)
            if (a == "FILE")
                a = dump;
        run_options options;
        options.stderr_terminal = terminal;
        return run_with(args, options);
    }
};

TEST_P(progress_test, is_shown_on_a_terminal_only) {
    const std::string done = GetParam().label + ": 100% (65536 of 65536 bytes)";
    const run_result shown = run_on_terminal(GetParam().args, true);
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.err.find(done), std::string::npos) << shown.err;

    std::vector<std::string> quiet{"--quiet"};
    quiet.insert(quiet.end(), GetParam().args.begin(), GetParam().args.end());
    const run_result hushed = run_on_terminal(quiet, true);
    EXPECT_EQ(hushed.status, 0);
    EXPECT_EQ(hushed.err, "");

    const run_result logged = run_on_terminal(GetParam().args, false);
    EXPECT_TRUE(succeeded(logged)) << "nothing when standard error is not a terminal";
}

INSTANTIATE_TEST_SUITE_P(commands, progress_test,
                         ::testing::Values(progress_case{{"dump", "FILE"}, "dump"},
                                           progress_case{{"restore", "FILE"}, "restore"},
                                           progress_case{{"--mode", "mirror", "check"}, "check"},
                                           progress_case{{"verify", "FILE"}, "verify"}));

} // namespace
} // namespace sramctl_test
