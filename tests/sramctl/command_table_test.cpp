// The command table against the READMEs: every command they name is a row,
// every row is named in README.md's and tools/sramctl/README.md's lists,
// and the lists of commands that only look and that write are the rows'
// device uses.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_line.h"
#include "commands/commands.h"

namespace {

using sramctl::device_use;
using names = std::set<std::string>;

// A file that cannot be opened fails the expectation with its path and yields an empty text.
std::string file_text(const std::string &path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text from the first start to the first end after it.
std::string between(const std::string &text, const std::string &start, const std::string &end) {
    // Both markers are left out of the result. A missing start fails the test and gives an empty
    // text; without the end marker, substr stops at the end of the text and returns all that
    // follows start.
    const size_t from = text.find(start);
    EXPECT_NE(from, std::string::npos) << "no '" << start << "'";
    if (from == std::string::npos)
        return "";
    const size_t to = text.find(end, from + start.size());
    return text.substr(from + start.size(), to - from - start.size());
}

// The spans between backticks.
std::vector<std::string> quoted(const std::string &text) {
    std::vector<std::string> spans;
    for (size_t open = text.find('`'); open != std::string::npos;) {
        const size_t close = text.find('`', open + 1);
        spans.push_back(text.substr(open + 1, close - open - 1));
        // The search goes on behind the closing backtick, so that it is not taken for the opening
        // one of the next span.
        open = text.find('`', close + 1);
    }
    return spans;
}

// An empty text gives no parts, and a separator at the very end adds no empty part after it.
std::vector<std::string> split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// "get8|16|32" is get8, get16 and get32; "read|show" read and show.
std::vector<std::string> alternatives(const std::string &word) {
    std::vector<std::string> words = split(word, '|');
    // The stem is the first word up to its first digit, or the whole word if it has none. A later
    // part made of digits alone is appended to it, so 16 after get8 becomes get16, while show
    // after read stays as it is.
    const std::string stem = words[0].substr(0, words[0].find_first_of("0123456789"));
    for (std::string &w : words)
        if (w.find_first_not_of("0123456789") == std::string::npos)
            w = stem + w;
    return words;
}

// A command as a README writes it: its words ("sas read|write") and the
// option that follows them ("check --repair"); arguments (OFFSET, [--raw])
// end it.
struct written_command {
    std::vector<std::string> paths; // "sas read", "sas write"
    // Kept with its dashes, as in "--repair", the form in which it is compared with a row's
    // writes_with.
    std::string option;
};

written_command parse_command(std::string span) {
    // Inside a Markdown table a pipe is written as \| so that it does not end the cell. The
    // backslash is dropped here, and the search resumes at the pipe that has moved into its place.
    for (size_t at = span.find("\\|"); at != std::string::npos; at = span.find("\\|", at))
        span.erase(at, 1);
    // The single empty path gives the first word something to extend. A span that starts with an
    // option or an argument keeps it, and row_named then reports that as no command.
    written_command command{{""}, ""};
    std::istringstream in(span);
    for (std::string word; in >> word;) {
        if (word.rfind("--", 0) == 0) {
            command.option = word;
            break;
        }
        if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789|") != std::string::npos)
            break;
        // Every path so far is combined with every alternative of the word: "sas read|write" goes
        // from "" to "sas", then to "sas read" and "sas write".
        std::vector<std::string> longer;
        for (const std::string &path : command.paths)
            for (const std::string &w : alternatives(word))
                longer.push_back(path.empty() ? w : path + " " + w);
        command.paths = longer;
    }
    return command;
}

class command_table : public ::testing::Test {
  protected:
    void SetUp() override {
        // The rows are copied out of the table and sorted by path. emplace keeps the first row if
        // two share a path.
        sramctl::add_commands(line_);
        for (const sramctl::table_entry &entry : line_.table())
            rows_.emplace(entry.path, *entry.row);
    }

    // The row a written path names: the longest row path it starts with, so
    // that words after a command without commands under it ("completion
    // bash") are its arguments.
    std::string row_named(const std::string &written) const {
        std::string found;
        // The blank after the path makes only whole words match, so a row "get" would not claim
        // "get8".
        for (const auto &[path, row] : rows_)
            if ((written == path || written.rfind(path + " ", 0) == 0) &&
                path.size() > found.size())
                found = path;
        const bool has_commands_under = std::any_of(rows_.begin(), rows_.end(), [&](auto &r) {
            return r.first.rfind(found + " ", 0) == 0;
        });
        // Words left over are accepted as arguments only if the row found has no commands under
        // it. Under a row like "log" they would be a mistyped or removed command, and the test
        // fails, as it does when no row matches at all.
        EXPECT_FALSE(found.empty() || (found != written && has_commands_under))
            << "'" << written << "' is no command";
        return found;
    }

    // The rows the spans name.
    names named_by(const std::vector<std::string> &spans) const {
        names named;
        for (const std::string &span : spans)
            for (const std::string &written : parse_command(span).paths)
                named.insert(row_named(written));
        // row_named returns an empty name after a failed match; the failure is already recorded,
        // so the name is kept out of the comparison.
        named.erase("");
        return named;
    }

    // The same with every row above them ("log" for "log add").
    names named_with_parents(const std::vector<std::string> &spans) const {
        names named;
        for (const std::string &path : named_by(spans)) {
            // Each blank ends one parent path, so a path of three words adds its first word and
            // its first two words.
            for (size_t space = path.find(' '); space != std::string::npos;
                 space = path.find(' ', space + 1))
                named.insert(path.substr(0, space));
            named.insert(path);
        }
        return named;
    }

    // keep is a plain function pointer, so the lambdas passed here cannot capture anything.
    names rows_where(bool (*keep)(const std::string &path, const sramctl::command_row &)) const {
        names kept;
        for (const auto &[path, row] : rows_)
            if (keep(path, row))
                kept.insert(path);
        return kept;
    }

    sramctl::command_line line_;
    std::map<std::string, sramctl::command_row> rows_;
};

// Both texts are read once, before the tests run. RAZAZIZ_SOURCE_DIR has to be a string literal,
// as it is joined to the path by literal concatenation.
const std::string readme = file_text(RAZAZIZ_SOURCE_DIR "/README.md");
const std::string sramctl_readme = file_text(RAZAZIZ_SOURCE_DIR "/tools/sramctl/README.md");

TEST_F(command_table, readme_names_every_top_level_command) {
    const std::string list =
        between(readme, "`sramctl` inspects and repairs SRAM contents through the library:", "`.");
    names top_level;
    // between stops ahead of the backtick that closes the last span, so it is put back for quoted
    // to find its pair.
    for (const std::string &path : named_with_parents(quoted(list + "`")))
        if (path.find(' ') == std::string::npos)
            top_level.insert(path);
    // Comparing the sets finds errors both ways: a command missing from the README and one it
    // names in vain.
    EXPECT_EQ(top_level, rows_where([](const std::string &path, const sramctl::command_row &) {
                  return path.find(' ') == std::string::npos;
              }));
}

TEST_F(command_table, sramctl_readme_table_names_every_command) {
    std::vector<std::string> spans;
    for (const std::string &line :
         split(between(sramctl_readme, "## Commands\n\n", "\n\n"), '\n')) {
        // Skips the table's heading and rule, whose lines do not start with a span in backticks.
        if (line.rfind("| `", 0) != 0)
            continue;
        // Only the first cell names commands; spans in the description are ignored. A pipe within
        // a command has no blanks around it, so " | " finds the end of the cell.
        const std::vector<std::string> first_cell = quoted(line.substr(0, line.find(" | ")));
        spans.insert(spans.end(), first_cell.begin(), first_cell.end());
    }
    EXPECT_EQ(named_with_parents(spans),
              rows_where([](const std::string &, const sramctl::command_row &) { return true; }));
}

TEST_F(command_table, sramctl_readme_lists_the_commands_that_only_look) {
    const std::string list = between(sramctl_readme, "Commands that only look (", ")");
    std::vector<std::string> commands;
    // An option alone would parse to an empty path and fail in row_named.
    for (const std::string &span : quoted(list))
        if (span.rfind("--", 0) != 0) // "`check` without `--repair`"
            commands.push_back(span);
    EXPECT_EQ(named_by(commands),
              rows_where([](const std::string &, const sramctl::command_row &row) {
                  // A row that reads but has a writes_with option belongs both to this list and to
                  // the list of commands that write.
                  return row.use == device_use::reads;
              }));
}

TEST_F(command_table, sramctl_readme_lists_the_commands_that_write) {
    const std::vector<std::string> spans =
        quoted(between(sramctl_readme, "Commands that write (", ")"));
    const names writing = named_by(spans);
    std::map<std::string, std::string> options;
    for (const std::string &span : spans) {
        const written_command command = parse_command(span);
        if (!command.option.empty())
            options[command.paths.front()] = command.option;
    }
    EXPECT_EQ(writing, rows_where([](const std::string &, const sramctl::command_row &row) {
                  return row.use == device_use::writes || !row.writes_with.empty();
              }));
    for (const auto &[path, row] : rows_) {
        if (!row.writes_with.empty()) {
            // A command the README lists without its option gets an empty entry from the map,
            // which differs from writes_with and fails with the path shown.
            EXPECT_EQ(options[path], row.writes_with) << path;
        }
    }
}

} // namespace
