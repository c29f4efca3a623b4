// Progress on standard error: every stage of the work that takes the time
// (the loop over the device with the file it reads or writes as it goes,
// reading an input that must be whole first) drawn as it goes with binary units, the elapsed time
// and the rate, on a terminal or with --progress; nothing otherwise, or
// with --quiet.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

struct progress_case {
    std::vector<std::string> args;   // FILE stands for a dump of the device
    std::string label;               // the command's
    std::vector<std::string> stages; // IMAGE and FILE stand for the paths
};

// The draws of a stage's line: standard error's text between carriage
// returns and line ends, of those that start with the label.
std::vector<std::string> draws(const std::string &err, const std::string &label) {
    std::vector<std::string> found;
    std::string piece;
    std::istringstream in(err);
    while (std::getline(in, piece, '\r')) {
        std::istringstream lines(piece);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(label + ": ", 0) == 0)
                found.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    }
    return found;
}

// "dump: reading the device: 64 KiB of 64 KiB (100%), 0.0 s, 1.2 GiB/s"
std::regex finished_stage(const std::string &label, const std::string &stage,
                          const std::string &size) {
    const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    const std::string escaped = std::regex_replace(
        label + ": " + stage + ": " + size + " of " + size + " (100%), ", special, R"(\$&)");
    return std::regex(escaped + R"([0-9]+\.[0-9] s(, [0-9.]+ (B|KiB|MiB|GiB|TiB)/s)?)");
}

class progress_test : public sramctl_case, public ::testing::WithParamInterface<progress_case> {
  protected:
    std::string dump_path() const { return folder() + "/dump.img"; }

    run_result run_progress(std::vector<std::string> args, bool terminal) {
        if (!std::filesystem::exists(dump_path())) {
            EXPECT_TRUE(succeeded(run({"dump", dump_path()})));
        }
        for (std::string &a : args)
            if (a == "FILE")
                a = dump_path();
        run_options options;
        options.stderr_terminal = terminal;
        return run_with(args, options);
    }

    // Each stage's line ends at 100% of the device, in order.
    void expect_stages(const run_result &r) const {
        EXPECT_EQ(r.status, 0);
        const std::vector<std::string> shown = draws(r.err, GetParam().label);
        size_t at = 0;
        for (std::string stage : GetParam().stages) {
            for (const auto &[word, path] :
                 {std::pair{"IMAGE", image_path()}, {"FILE", dump_path()}})
                if (const size_t p = stage.find(word); p != std::string::npos)
                    stage.replace(p, std::string(word).size(), path);
            const std::regex done = finished_stage(GetParam().label, stage, "64 KiB");
            while (at < shown.size() && !std::regex_match(shown[at], done))
                ++at;
            EXPECT_LT(at, shown.size()) << "no end of '" << stage << "' in\n" << r.err;
        }
    }
};

TEST_P(progress_test, tells_each_stage_on_a_terminal) {
    expect_stages(run_progress(GetParam().args, true));
}

TEST_P(progress_test, tells_them_with_progress_when_no_terminal_shows_them) {
    std::vector<std::string> args{"--progress"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    expect_stages(run_progress(args, false));
}

TEST_P(progress_test, tells_nothing_with_quiet_or_without_a_terminal) {
    std::vector<std::string> quiet{"--quiet"};
    quiet.insert(quiet.end(), GetParam().args.begin(), GetParam().args.end());
    const run_result hushed = run_progress(quiet, true);
    EXPECT_EQ(hushed.status, 0);
    EXPECT_EQ(hushed.err, "");
    const run_result logged = run_progress(GetParam().args, false);
    EXPECT_EQ(logged.status, 0);
    EXPECT_EQ(logged.err, "") << "nothing when standard error is not a terminal";
}

INSTANTIATE_TEST_SUITE_P(
    commands, progress_test,
    ::testing::Values(progress_case{{"dump", "out.img"}, "dump", {"reading the device"}},
                      progress_case{{"restore", "FILE"},
                                    "restore",
                                    {"writing the device", "reading the device back"}},
                      progress_case{{"--mode", "mirror", "check"}, "check", {"reading the device"}},
                      progress_case{{"verify", "FILE"}, "verify", {"comparing the device"}}));

// A 512 MiB image (sparse, so it costs no disk) dumped to /dev/null: the
// stage is drawn as it starts, every 200 ms as it goes, and as it ends, in
// MiB. How many draws lie between depends on how long the dump took, which
// its last line tells.
TEST_F(sramctl_case, a_large_dump_is_drawn_as_it_goes) {
    constexpr uint64_t large = 512ull * 1024 * 1024;
    std::filesystem::resize_file(image_path(), large);
    run_options options;
    options.stderr_terminal = true;
    options.output_path = "/dev/null";
    const run_result r = run_with({"dump", "-"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> shown = draws(r.err, "dump");
    ASSERT_GE(shown.size(), 2u) << r.err;
    EXPECT_EQ(shown.front().rfind("dump: reading the device: 0 B of 512 MiB (0%), ", 0), 0u)
        << r.err;
    std::smatch finished;
    ASSERT_TRUE(
        std::regex_match(shown.back(), finished_stage("dump", "reading the device", "512 MiB")))
        << r.err;
    const std::regex seconds(R"(.*\(100%\), ([0-9]+\.[0-9]) s.*)");
    ASSERT_TRUE(std::regex_match(shown.back(), finished, seconds)) << shown.back();
    const double took = std::stod(finished[1].str());
    // A redraw at 0.2 s and another at 0.4 s, at least, in a dump of 0.5 s or more.
    EXPECT_GE(shown.size() - 2, took >= 0.5 ? 2u : 0u) << r.err;
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]) << "each draw tells more";
}

} // namespace
} // namespace sramctl_test
