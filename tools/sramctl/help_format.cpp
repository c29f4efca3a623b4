#include "help_format.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "terminal.h"

namespace sramctl {

namespace {

constexpr size_t default_width = 80;
constexpr size_t widest_term_column = 30;
constexpr size_t notes_term_column = 5;
constexpr size_t usage_indent = 4;
// Where the nested help of --help-all stands: CLI11 indents each level by 2.
constexpr size_t expanded_indent = 2;

std::vector<std::string> words_of(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The words of text in lines of at most width characters, the first taking
// `first` of them already and each further one starting with indent
// spaces. A word longer than a line stands alone on its own: it is never
// broken. Every line ends with a line end.
std::string wrapped(const std::string &text, size_t first, size_t indent, size_t width) {
    std::string out;
    size_t used = first;
    bool line_empty = true;
    for (const std::string &word : words_of(text)) {
        if (!line_empty && used + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            used = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
        line_empty = false;
    }
    return out + "\n";
}

// Each paragraph (the text between line ends) wrapped on its own.
std::string wrapped_paragraphs(const std::string &text, size_t width) {
    std::string out;
    std::istringstream in(text);
    for (std::string paragraph; std::getline(in, paragraph);)
        out += paragraph.empty() ? "\n" : wrapped(paragraph, 0, 0, width);
    return out;
}

} // namespace

size_t help_width() {
    if (const char *columns = std::getenv("COLUMNS")) {
        char *end = nullptr;
        const unsigned long value = std::strtoul(columns, &end, 10);
        if (end != columns && *end == '\0' && value > 0)
            return value;
    }
    return output_columns().value_or(default_width);
}

help_format::help_format(size_t width, help_notes notes) : width_(width), notes_(std::move(notes)) {
    column_width(std::min(widest_term_column, width * 3 / 8));
}

std::string help_format::two_columns(const std::string &term, const std::string &text,
                                     size_t column) const {
    std::string out = "  " + term;
    if (text.empty())
        return out + "\n";
    if (out.size() + 1 > column)
        out += "\n" + std::string(column, ' ');
    else
        out += std::string(column - out.size(), ' ');
    return out + wrapped(text, column, column, width_);
}

std::string help_format::make_description(const CLI::App *app) const {
    const std::string &description = app->get_description();
    return description.empty() ? "" : wrapped_paragraphs(description, width_);
}

std::string help_format::make_usage(const CLI::App *app, std::string name) const {
    return wrapped(CLI::Formatter::make_usage(app, std::move(name)), 0, usage_indent, width_);
}

std::string help_format::make_option(const CLI::Option *option, bool is_positional) const {
    return two_columns(make_option_name(option, is_positional) + make_option_opts(option),
                       make_option_desc(option), get_column_width());
}

// A positional's type and REQUIRED are left to the usage line, which shows
// each in its place, and brackets the ones that may be left out.
std::string help_format::make_option_opts(const CLI::Option *option) const {
    if (option->get_positional())
        return option->get_expected_max() > 1 ? " ..." : "";
    return CLI::Formatter::make_option_opts(option);
}

std::string help_format::make_subcommand(const CLI::App *sub) const {
    return two_columns(sub->get_display_name(true), sub->get_description(), get_column_width());
}

// The nested help is made for the width that is left once it is indented.
std::string help_format::make_expanded(const CLI::App *sub) const {
    help_format inner(*this);
    inner.width_ = width_ > expanded_indent ? width_ - expanded_indent : width_;
    return inner.CLI::Formatter::make_expanded(sub);
}

std::string help_format::make_footer(const CLI::App *app) const {
    if (app->get_parent() != nullptr)
        return "";
    std::string out = notes_.title + ":\n";
    for (const help_entry &entry : notes_.entries)
        out += two_columns(entry.term, entry.text, notes_term_column);
    return out + "\n" + wrapped_paragraphs(notes_.closing, width_);
}

} // namespace sramctl
