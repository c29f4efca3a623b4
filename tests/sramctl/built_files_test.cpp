// The man page and the bash completion script that the build makes from
// sramctl itself: both there, the page with the exit statuses, and the
// script completing commands, options, modes and files in bash.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

std::string contents(const std::string &path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(built_files, the_man_page_tells_the_commands_and_exit_statuses) {
    const std::string page = contents(SRAMCTL_MAN_PAGE);
    ASSERT_FALSE(page.empty()) << SRAMCTL_MAN_PAGE;
    EXPECT_EQ(page.find(".TH SRAMCTL \"1\""), page.find(".TH")) << "a page of section 1";
    for (const char *text : {"verify", "restore", "Exit status", "no device", "\\-\\-json"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
}

struct completion_case {
    std::vector<std::string> words; // the line so far, the last word being completed
    std::vector<std::string> offered;
};

class completion_test : public sramctl_case,
                        public ::testing::WithParamInterface<completion_case> {};

// COMPREPLY for the line, as bash's programmable completion gets it.
TEST_P(completion_test, offers_what_may_come_next) {
    std::ofstream(folder() + "/dumped.img") << "";
    const std::string script = "source \"$1\"; shift; COMP_WORDS=(\"$@\"); "
                               "COMP_CWORD=$(($# - 1)); _sramctl; printf '%s\\n' "
                               "\"${COMPREPLY[@]}\"";
    std::vector<std::string> argv{"/bin/bash", "--norc", "--noprofile",     "-c",
                                  script,      "bash",   SRAMCTL_COMPLETION};
    argv.insert(argv.end(), GetParam().words.begin(), GetParam().words.end());
    run_options options;
    options.directory = folder();
    const run_result r = run_program(argv, options);
    ASSERT_TRUE(succeeded(r));
    std::vector<std::string> offered;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            offered.push_back(line);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(
    lines, completion_test,
    ::testing::Values(
        completion_case{{"sramctl", "get"}, {"get16", "get32", "get8"}},
        completion_case{{"sramctl", "log", ""},
                        {"--create", "--device", "--help", "--help-all", "--image", "--json",
                         "--mode", "--progress", "--quiet", "--size", "--verbose", "--version",
                         "-h", "-q", "-v", "add", "clear"}},
        completion_case{{"sramctl", "--mode", "d"}, {"direct", "dual"}},
        completion_case{{"sramctl", "--mode", "mirror,d"}, {"mirror,direct", "mirror,dual"}},
        completion_case{{"sramctl", "--mode", "mirror,direct,"},
                        {"mirror,direct,dual", "mirror,direct,nocheck", "mirror,direct,plain",
                         "mirror,direct,verify"}},
        completion_case{{"sramctl", "info", "--mode", "dual,v"}, {"dual,verify"}},
        completion_case{{"sramctl", "--mode", "dual,nocheck,verify,direct,mirror,"},
                        {"dual,nocheck,verify,direct,mirror,plain"}},
        completion_case{{"sramctl", "--image", "x.img", "read", "0", "4", "--r"}, {"--raw"}},
        completion_case{{"sramctl", "sas", "w"}, {"write"}},
        completion_case{{"sramctl", "help", "ver"}, {"verify"}},
        completion_case{{"sramctl", "-q", "dump", "du"}, {"dumped.img"}},
        completion_case{{"sramctl", "write", "0", "--file", "du"}, {"dumped.img"}},
        completion_case{{"sramctl", "completion", ""},
                        {"--create", "--device", "--help", "--help-all", "--image", "--json",
                         "--mode", "--progress", "--quiet", "--size", "--verbose", "--version",
                         "-h", "-q", "-v", "bash"}},
        completion_case{{"sramctl", "--device", "du"}, {"dumped.img"}}));

} // namespace
} // namespace sramctl_test
