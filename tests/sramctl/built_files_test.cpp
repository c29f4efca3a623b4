// The man page and the bash completion script that the build makes from
// sramctl itself: the page as man renders it, and the script completing
// commands, options, modes and files in bash.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// The commands that sramctl's help lists, walked down from the top: "info",
// "log", "log add", ...
std::vector<std::string> command_paths(const std::string &folder,
                                       const std::vector<std::string> &under = {}) {
    // Asks for the help of the command given in under, then calls itself for each command listed
    // there. A command therefore comes just before its own subcommands, and the recursion ends
    // where help shows no list.
    std::vector<std::string> args{"help"};
    args.insert(args.end(), under.begin(), under.end());
    run_options options = in_folder(folder);
    // A very wide terminal keeps long descriptions on one line; a wrapped remainder would end the
    // listing early in the loop below.
    options.environment = {"COLUMNS=1000"};
    std::istringstream help(run_sramctl(args, options).out);
    std::vector<std::string> paths;
    bool listing = false;
    for (std::string line; std::getline(help, line);) {
        if (line == "Commands:") {
            // Entries are indented by exactly two spaces. Any other line, blank or indented
            // deeper, closes the list until another heading.
            listing = true;
        } else if (listing && line.rfind("  ", 0) == 0 && line[2] != ' ') {
            std::vector<std::string> path = under;
            // For "  info  text" the next space is at 6, so 6 - 2 = 4 characters are taken.
            // Without a description find returns npos and the rest of the line is the name.
            path.push_back(line.substr(2, line.find(' ', 2) - 2));
            std::string joined;
            for (const std::string &word : path)
                joined += (joined.empty() ? "" : " ") + word;
            paths.push_back(joined);
            for (const std::string &below : command_paths(folder, path))
                paths.push_back(below);
        } else {
            listing = false;
        }
    }
    return paths;
}

// man -l renders the page, without a warning, 80 columns wide, with every
// section in its place and each command's own.
TEST_F(sramctl_case, the_man_page_renders_with_every_section) {
    run_options options = in_folder(folder());
    options.environment = {"MANWIDTH=80"};
    // The --warnings option sends formatter complaints to standard error, which is why that stream
    // must be empty; -l reads the page from a file instead of the manual path.
    const run_result r =
        run_program({"/usr/bin/man", "--warnings", "-E", "UTF-8", "-l", SRAMCTL_MAN_PAGE}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no warning";
    // Each search starts where the previous heading was found, so order is tested as well as
    // presence. A missing heading leaves the position alone, and the later ones are still checked.
    size_t at = 0;
    for (const char *section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "COMMANDS",
                                "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES", "SEE ALSO"}) {
        const size_t found = r.out.find("\n" + std::string(section) + "\n", at);
        EXPECT_NE(found, std::string::npos) << section << " after the sections before it";
        at = found == std::string::npos ? at : found;
    }
    const std::string commands = r.out.substr(r.out.find("\nCOMMANDS\n"));
    const std::vector<std::string> paths = command_paths(folder());
    // Guards the loop below, which would pass without testing anything if the help parser found no
    // commands.
    EXPECT_GT(paths.size(), 20u);
    for (const std::string &path : paths)
        EXPECT_NE(commands.find("\n   sramctl " + path + "\n"), std::string::npos) << path;
    // groff spreads a justified line's spaces from alternate sides, line by
    // line, so the words are looked for with their spaces squeezed.
    const std::string squeezed = std::regex_replace(r.out, std::regex(" +"), " ");
    // Squeezing also shrinks the indentation to one space, hence the single space after each
    // newline here.
    for (const char *text : {"\n RB24SIM_IMAGE\n", "\n RAZAZIZ_DEVICE\n",
                             "\n RAZAZIZ_DEVICE_OPTIONS\n", "\n 0 done\n", "\n 3 no device:"})
        EXPECT_NE(squeezed.find(text), std::string::npos) << text;
    // First and last match being equal means one occurrence; the loop above has already required
    // that there is one.
    EXPECT_EQ(squeezed.find("no device:"), squeezed.rfind("no device:"))
        << "the exit statuses once, in their own section";
    std::istringstream lines(r.out);
    // size() counts bytes, so a character outside ASCII uses up more than one of the 80.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

struct completion_case {
    // Starts with the program name; an empty last word stands for a cursor after a space.
    std::vector<std::string> words; // the line so far, the last word being completed
    // Must be listed in byte order, as completions() sorts: "--version" before "-h", and "get16"
    // before "get8".
    std::vector<std::string> offered;
};

class completion_test : public sramctl_case,
                        public ::testing::WithParamInterface<completion_case> {};

// COMPREPLY for the line, as bash's programmable completion gets it, sorted.
std::vector<std::string> completions(const std::vector<std::string> &words,
                                     const std::string &folder) {
    // The script path arrives as $1 and is shifted away, leaving the words. COMP_CWORD is the
    // index of the last: for "sramctl get" there are 2 words, so it is 1. Passing words as
    // arguments spares them any quoting.
    const std::string script = "source \"$1\"; shift; COMP_WORDS=(\"$@\"); "
                               "COMP_CWORD=$(($# - 1)); _sramctl; printf '%s\\n' "
                               "\"${COMPREPLY[@]}\"";
    // The options keep startup files out of the result, and the "bash" after the script only fills
    // $0.
    std::vector<std::string> argv{"/bin/bash", "--norc", "--noprofile",     "-c",
                                  script,      "bash",   SRAMCTL_COMPLETION};
    argv.insert(argv.end(), words.begin(), words.end());
    run_options options;
    // File names are completed relative to the working directory, where the test puts its file.
    options.directory = folder;
    const run_result r = run_program(argv, options);
    // An EXPECT, because ASSERT macros return without a value and cannot be used in a function
    // that returns one.
    EXPECT_TRUE(succeeded(r));
    std::vector<std::string> offered;
    std::istringstream lines(r.out);
    // With an empty COMPREPLY printf still prints one blank line, which must not count as an
    // offer.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            offered.push_back(line);
    std::sort(offered.begin(), offered.end());
    return offered;
}

TEST_P(completion_test, offers_what_may_come_next) {
    // Gives the file-completing cases a match for "du"; opening the stream is enough to create the
    // file.
    std::ofstream(folder() + "/dumped.img") << "";
    EXPECT_EQ(completions(GetParam().words, folder()), GetParam().offered);
}

// Every --mode the completion offers, one and two names deep, is one that
// sramctl takes.
TEST_F(sramctl_case, every_mode_offered_is_taken) {
    size_t offered = 0;
    for (const std::string &first : completions({"sramctl", "--mode", ""}, folder())) {
        std::vector<std::string> modes{first};
        // The comma asks for a second name, and each reply is the whole list, such as
        // "mirror,direct", ready to be passed to --mode.
        const std::vector<std::string> more =
            completions({"sramctl", "--mode", first + ","}, folder());
        modes.insert(modes.end(), more.begin(), more.end());
        for (const std::string &mode : modes) {
            // Reading a byte makes sramctl use the mode on the device, not just parse it.
            EXPECT_TRUE(succeeded(run({"--mode", mode, "get8", "0"}))) << mode;
            ++offered;
        }
    }
    // Fails if the completion offers little or nothing, when the loops would have checked next to
    // nothing.
    EXPECT_GT(offered, 20u);
}

// The mode cases show which names exclude each other: after "plain," only direct and verify
// remain, "nocheck,p" offers nothing, and a name already in the list is not offered again. mirror
// and dual may be combined.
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
                        {"mirror,direct,dual", "mirror,direct,nocheck", "mirror,direct,verify"}},
        completion_case{{"sramctl", "--mode", "plain,"}, {"plain,direct", "plain,verify"}},
        completion_case{{"sramctl", "--mode", "direct,p"}, {"direct,plain"}},
        completion_case{{"sramctl", "--mode", "nocheck,p"}, {}},
        completion_case{{"sramctl", "info", "--mode", "dual,v"}, {"dual,verify"}},
        completion_case{{"sramctl", "--mode", "dual,nocheck,verify,direct,mirror,"}, {}},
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
