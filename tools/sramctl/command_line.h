// The command line: the global options every command shares, the table of
// commands, and the run that parses a line, picks its command, prints its
// output (with --json one document, errors included) and turns errors into
// exit statuses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "device.h"
#include "json_text.h"

namespace sramctl {

// What every command needs, checked before the command touches the device.
struct context {
    uint8_t mode;    // mode byte for vem_sram_access
    bool mode_given; // --mode was on the line
    bool json;       // machine-readable output: fields of the run's one document
    bool progress;   // progress is drawn on standard error
    device_request device;
    device_use use;        // as the command's row declares it, for select_device
    json_object *document; // with --json, where the command puts what it reports
};

using command_action = std::function<int(const context &)>;

// A command's row in the table: its name, its help, and what it does with
// the device. The run selects the device for that use (an image read-only
// for a command that reads); the tests hold the READMEs' lists of commands
// against the rows.
struct command_row {
    std::string name;
    std::string help;
    device_use use;
    // An option that makes the command write ("--repair"), or none.
    std::string writes_with = {};
};

// A command of the table as a reader of it sees it: its path ("log add")
// and its row.
struct table_entry {
    std::string path;
    const command_row *row;
};

// text on standard output, or with --json under key in the document.
void show(const context &ctx, const char *key, const std::string &text);

// With --json, bytes that would go onto standard output would mix with the
// document: bad_input then, naming what ("the dump") and what to do instead.
void refuse_beside_json(const context &ctx, bool on_standard_output, const char *what,
                        const char *instead);

class command_line {
  public:
    command_line();

    CLI::App &app() { return app_; }

    // A command under parent (the top level or another command). Its action
    // runs once the whole line is parsed; it checks its own arguments before
    // it calls select_device with the context's use.
    CLI::App *add(CLI::App &parent, command_row row, command_action action);

    // Every command, parents before the commands under them.
    std::vector<table_entry> table() const;

    // The help of the command that words name ({"log", "add"}), or of
    // sramctl for none; bad_input when no command has that name.
    std::string help_text(const std::vector<std::string> &words) const;

    // Parses argv and runs the chosen command; the exit status.
    int run(int argc, const char *const *argv);

  private:
    struct command {
        CLI::App *app;
        command_row row;
        command_action action;
    };

    const command *chosen() const;
    int run_chosen(json_object &document);
    int run_parsed(json_object &document);
    int finish(int status, const json_object &document);
    int fail(int status, const std::string &message);
    void write_document(const json_object &fields, int status) const;
    void tell_requests() const;
    context resolve(const command &chosen_command, json_object &document) const;
    std::string command_names() const;

    CLI::App app_;
    std::vector<command> commands_;
    std::optional<std::string> image_;
    std::optional<std::string> size_;
    bool create_ = false;
    std::optional<std::string> device_;
    std::optional<std::string> mode_;
    bool json_ = false;
    bool quiet_ = false;
    bool verbose_ = false;
    bool progress_ = false;
    bool version_ = false;
};

} // namespace sramctl
