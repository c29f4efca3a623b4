// sramctl's help as CLI11 lays it out, with every text wrapped at a width
// between words, never inside one: descriptions, the two columns of
// options and commands (the second with a hanging indent), and the usage.
// The top level alone ends with its notes (the exit statuses, told once).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace sramctl {

// A term and what it means, as a line of a two-column list.
struct help_entry {
    std::string term;
    std::string text;
};

// What the top level's help ends with: a titled list, then a paragraph.
struct help_notes {
    std::string title;
    std::vector<help_entry> entries;
    std::string closing;
};

// The width help is made for: $COLUMNS when it holds a number (as a shell
// sets it, and as a build sets it for the man page), else the width of the
// terminal standard output is, else 80.
size_t help_width();

class help_format : public CLI::Formatter {
  public:
    help_format(size_t width, help_notes notes);

    std::string make_description(const CLI::App *app) const override;
    std::string make_usage(const CLI::App *app, std::string name) const override;
    std::string make_option(const CLI::Option *option, bool is_positional) const override;
    std::string make_option_opts(const CLI::Option *option) const override;
    std::string make_subcommand(const CLI::App *sub) const override;
    std::string make_expanded(const CLI::App *sub) const override;
    std::string make_footer(const CLI::App *app) const override;

  private:
    // "  term" and text in two columns, text wrapped beside the term, or
    // below it when the term fills its column.
    std::string two_columns(const std::string &term, const std::string &text, size_t column) const;

    size_t width_;
    help_notes notes_;
};

} // namespace sramctl
