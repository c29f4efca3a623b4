/*
 * Builds the text of a bash completion script from the tree of commands and options that CLI11
 * holds. A recursive walk from the top level makes one entry per command and sorts the options
 * that take a value into sets by the kind of value. The entries and sets are then turned into case
 * patterns and put into a script template. The names of the top-level commands have to be
 * collected before the walk, because the walk copies them into the words of a COMMAND argument.
 */
#include "bash_completion.h"

#include <algorithm>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "mode_names.h"

namespace sramctl {

namespace {

// One command (the top level for path ""): the words that may follow it,
// and whether a file may.
struct completion_entry {
    // Starts with a space because the script begins with an empty path and appends a space and a
    // word for each command it meets; the two must match exactly.
    std::string path; // " log add"
    std::vector<std::string> words;
    bool files = false;
};

// The sets hold for the whole program, not per command. Global options are met again at every
// command, and a set keeps each name once.
struct completion_table {
    std::vector<completion_entry> entries;
    std::set<std::string> file_options;  // take a file name
    std::set<std::string> mode_options;  // take a mode
    std::set<std::string> value_options; // take another value
    std::vector<std::string> commands;   // the top-level commands, for help
};

// CLI11 keeps names without their dashes: o and output become -o and --output.
std::vector<std::string> option_names(const CLI::Option &option) {
    std::vector<std::string> names;
    for (const std::string &s : option.get_snames())
        names.push_back("-" + s);
    for (const std::string &l : option.get_lnames())
        names.push_back("--" + l);
    return names;
}

std::set<std::string> &options_taking(const CLI::Option &option, completion_table &table) {
    const std::string value = option.get_type_name();
    if (value == "FILE" || value == "PATH")
        return table.file_options;
    // Any other type name lands in value_options, after which the script offers nothing.
    return value == "MODE" ? table.mode_options : table.value_options;
}

void add_options(const CLI::App &app, completion_table &table, completion_entry &entry) {
    for (const CLI::Option *option : app.get_options()) {
        // A positional has no name to type, so its label decides what is offered in its place.
        if (!option->nonpositional()) {
            const std::string name = option->get_name(true);
            entry.files = entry.files || name == "FILE";
            if (name == "COMMAND")
                entry.words.insert(entry.words.end(), table.commands.begin(), table.commands.end());
            if (name == "SHELL")
                entry.words.push_back("bash");
            continue;
        }
        for (const std::string &name : option_names(*option)) {
            // A subcommand's entry is filled twice, from its own options and from the top level's,
            // and both may have --help.
            if (std::find(entry.words.begin(), entry.words.end(), name) == entry.words.end())
                entry.words.push_back(name);
            // A flag takes no value, so it stays out of the sets; otherwise the script would skip
            // the word after it.
            if (option->get_expected_max() != 0)
                options_taking(*option, table).insert(name);
        }
    }
}

void add_command(const CLI::App &app, const std::string &path, const CLI::App &top,
                 completion_table &table) {
    completion_entry entry{path, {}, false};
    // The empty filter yields all subcommands, not just those parsed on the current line.
    for (const CLI::App *sub : app.get_subcommands({}))
        entry.words.push_back(sub->get_name());
    add_options(app, table, entry);
    if (&app != &top)
        add_options(top, table, entry); // global options stand after a command too
    table.entries.push_back(entry);
    for (const CLI::App *sub : app.get_subcommands({}))
        add_command(*sub, path + " " + sub->get_name(), top, table);
}

std::string joined(const std::vector<std::string> &words, const char *separator) {
    return fmt::format("{}", fmt::join(words, separator));
}

std::string joined(const std::set<std::string> &words, const char *separator) {
    return joined(std::vector<std::string>(words.begin(), words.end()), separator);
}

// A case line of the script for each mode name that others exclude
// (mode_words_excluded_by): it is not offered once one of them is given.
std::string excluded_modes() {
    std::string cases;
    for (const std::string &word : mode_words()) {
        std::vector<std::string> given;
        for (const std::string &other : mode_words_excluded_by(word))
            given.push_back(fmt::format(",$given == *,{},*", other));
        // Without an exclusion there is no condition to write, and an empty [[ ]] is a syntax
        // error in bash.
        if (!given.empty())
            cases += fmt::format("            {}) [[ {} ]] && continue ;;\n", word,
                                 joined(given, " || "));
    }
    return cases;
}

} // namespace

std::string bash_completion(const CLI::App &app) {
    completion_table table;
    for (const CLI::App *sub : app.get_subcommands({}))
        table.commands.push_back(sub->get_name());
    add_command(app, "", app, table);

    std::vector<std::string> paths;
    std::string words;
    for (const completion_entry &e : table.entries) {
        // The top level gets a words line but no path pattern, since the script starts there.
        // Paths are quoted because they contain spaces.
        if (!e.path.empty())
            paths.push_back("\"" + e.path + "\"");
        words += fmt::format("    \"{}\") words=\"{}\"{} ;;\n", e.path, joined(e.words, " "),
                             e.files ? "; files=1" : "");
    }
    // While finding the command, the script skips each of these options with its value: in
    // "--image x log add" the path becomes " log add".
    std::set<std::string> all_values = table.value_options;
    all_values.insert(table.file_options.begin(), table.file_options.end());
    all_values.insert(table.mode_options.begin(), table.mode_options.end());
    // Doubled braces come out as single ones, so the shell's own ${...} must be written with two.
    // The excluded and words blocks end each line with a newline, which is why esac follows them
    // directly.
    return fmt::format(
        R"(# bash completion for sramctl, made by 'sramctl completion bash'.
_sramctl() {{
    local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD-1]}}
    case $prev in
    {file_options}) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    {mode_options})
        # Names joined by commas: the ones given so far, then any other that
        # sramctl takes beside them.
        local given="" name offered=()
        [[ $cur == *,* ]] && given=${{cur%,*}},
        for name in {modes}; do
            [[ ,$given == *,$name,* ]] && continue
            case $name in
{excluded}            esac
            offered+=("$given$name")
        done
        COMPREPLY=($(compgen -W "${{offered[*]}}" -- "$cur"))
        return ;;
    {value_options}) COMPREPLY=(); return ;;
    esac
    local path="" word i
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${{COMP_WORDS[i]}}
        case $word in
        {all_values}) ((i++)); continue ;;
        esac
        case "$path $word" in
        {paths}) path="$path $word" ;;
        esac
    done
    local words="" files=""
    case $path in
{words}    esac
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
    if [ -n "$files" ]; then
        COMPREPLY+=($(compgen -f -- "$cur"))
    fi
}}
complete -F _sramctl sramctl
)",
        fmt::arg("file_options", joined(table.file_options, "|")),
        fmt::arg("mode_options", joined(table.mode_options, "|")),
        fmt::arg("modes", joined(mode_words(), " ")), fmt::arg("excluded", excluded_modes()),
        fmt::arg("value_options", joined(table.value_options, "|")),
        fmt::arg("all_values", joined(all_values, "|")), fmt::arg("paths", joined(paths, "|")),
        fmt::arg("words", words));
}

} // namespace sramctl
