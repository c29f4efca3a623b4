// Help fits the width it is made for, the terminal's ($COLUMNS first), or
// 80 when standard output is no terminal, with every word kept whole; the
// exit statuses are told once, at the top level.
#include <algorithm>
#include <sstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// Runs the help commands at chosen widths and compares the results with each other, so no help
// text is spelled out here and its wording can change freely. Two measures do the work: the length
// of each line, and the sequence of words with all white space dropped. The second is this
// function's result, which stays equal however the lines are wrapped but differs once a word is
// split. A separate group of cases counts how often the exit statuses appear.
std::vector<std::string> words_of(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

::testing::AssertionResult lines_within(const std::string &text, size_t width) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.size() > width)
            return ::testing::AssertionFailure() << line.size() << " columns: '" << line << "' in\n"
                                                 << text;
    return ::testing::AssertionSuccess();
}

// The parameter is the whole command line, so each way of asking for help goes through all three
// tests below.
class help_width_test : public sramctl_case,
                        public ::testing::WithParamInterface<std::vector<std::string>> {
  protected:
    // An empty terminal_columns stands for standard output that is no terminal.
    run_result help(std::optional<unsigned short> terminal_columns,
                    const std::vector<std::string> &environment = {}) const {
        run_options options = in_folder(folder());
        options.stdout_terminal_columns = terminal_columns;
        options.environment = environment;
        const run_result r = run_sramctl(GetParam(), options);
        // EXPECT, because the ASSERT macros return without a value and can't be used in a function
        // that returns one.
        EXPECT_TRUE(succeeded(r));
        return r;
    }
};

TEST_P(help_width_test, fits_each_terminal_with_every_word_whole) {
    // The reference comes from a very wide layout, where wrapping has the least reason to touch a
    // word.
    const std::vector<std::string> words = words_of(help(std::nullopt, {"COLUMNS=1000"}).out);
    for (const unsigned short width : std::vector<unsigned short>{40, 64, 100}) {
        const run_result r = help(width);
        EXPECT_TRUE(lines_within(r.out, width)) << width << " columns";
        EXPECT_EQ(words_of(r.out), words) << width << " columns: the same words, none broken";
    }
}

TEST_P(help_width_test, is_80_columns_wide_without_a_terminal) {
    const run_result piped = help(std::nullopt);
    EXPECT_EQ(piped.out, help(80).out);
    // Without this, help of one fixed width would pass the comparison above.
    EXPECT_NE(piped.out, help(40).out) << "the width is the terminal's, not fixed";
}

TEST_P(help_width_test, columns_in_the_environment_come_first) {
    // The two sources disagree on purpose: a 100-column terminal with COLUMNS=60 must give the
    // 60-column text.
    EXPECT_EQ(help(100, {"COLUMNS=60"}).out, help(60).out);
}

INSTANTIATE_TEST_SUITE_P(helps, help_width_test,
                         ::testing::Values(std::vector<std::string>{"--help"},
                                           std::vector<std::string>{"help", "read"},
                                           std::vector<std::string>{"write", "--help"},
                                           std::vector<std::string>{"help", "log", "add"},
                                           std::vector<std::string>{"help", "record", "write"},
                                           std::vector<std::string>{"--help-all"}));

struct statuses_case {
    std::vector<std::string> args;
    size_t told; // times the exit statuses are told
};

class exit_status_help_test : public sramctl_case,
                              public ::testing::WithParamInterface<statuses_case> {};

TEST_P(exit_status_help_test, tells_the_statuses_at_the_top_level_only) {
    const run_result r = run_sramctl(GetParam().args, in_folder(folder()));
    ASSERT_TRUE(succeeded(r));
    size_t told = 0;
    // Each search starts one past the last hit, so every occurrence is counted and the loop moves
    // on.
    for (size_t at = r.out.find("Exit status:"); at != std::string::npos;
         at = r.out.find("Exit status:", at + 1))
        ++told;
    EXPECT_EQ(told, GetParam().told) << r.out;
}

// The top-level forms expect 1, --help-all included, and help for a single command or subcommand
// expects 0, whether asked by "help read" or by "verify --help".
INSTANTIATE_TEST_SUITE_P(commands, exit_status_help_test,
                         ::testing::Values(statuses_case{{"--help"}, 1},
                                           statuses_case{{"--help-all"}, 1},
                                           statuses_case{{"help"}, 1},
                                           statuses_case{{"help", "read"}, 0},
                                           statuses_case{{"verify", "--help"}, 0},
                                           statuses_case{{"help", "log", "add"}, 0}));

} // namespace
} // namespace sramctl_test
