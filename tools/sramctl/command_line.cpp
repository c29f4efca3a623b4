#include "command_line.h"

#include <algorithm>
#include <new>

#include <fmt/format.h>

#include "errors.h"
#include "help_format.h"
#include "mode_names.h"
#include "output.h"
#include "request_report.h"
#include "terminal.h"
#include "version.h"

namespace sramctl {

namespace {

constexpr const char *program = "sramctl";

// The end of the top level's help: the exit statuses, which every command
// shares, told once.
help_notes exit_status_notes() {
    return {"Exit status",
            {{"0", "done"},
             {"1", "the device or the data failed: a library call reported failure, check or "
                   "verify found a difference, or the output could not be written"},
             {"2", "bad input, told in one line before the device is written"},
             {"3", "no device: the image or the driver cannot be opened, or a command that "
                   "writes was given a read-only image"}},
            "'sramctl help COMMAND' or 'sramctl COMMAND --help' tells a command's arguments; "
            "--help-all tells every command's."};
}

// "log add" for the command under log.
std::string command_path(const CLI::App *app) {
    std::string path = app->get_name();
    for (const CLI::App *up = app->get_parent(); up != nullptr && up->get_parent() != nullptr;
         up = up->get_parent())
        path = up->get_name() + " " + path;
    return path;
}

const CLI::App *subcommand_named(const CLI::App &parent, const std::string &name) {
    for (const CLI::App *sub : parent.get_subcommands({}))
        if (sub->get_name() == name)
            return sub;
    return nullptr;
}

// Whether --json is on the line, looked up before parsing, so that a line
// that fails to parse still gets its error as a JSON document.
bool asks_for_json(int argc, const char *const *argv) {
    return std::any_of(argv + 1, argv + argc,
                       [](const char *arg) { return std::string_view(arg) == "--json"; });
}

// The argument vector, with "--" put after a leading help command so that
// the words that follow it ("help read") name commands instead of being run
// as them; options among them stay before the "--".
std::vector<const char *> with_help_words_marked(const CLI::App &app, int argc,
                                                 const char *const *argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--")
            break;
        if (arg.size() > 1 && arg[0] == '-') {
            const CLI::Option *option =
                app.get_option_no_throw(std::string(arg.substr(0, arg.find('='))));
            if (option != nullptr && option->get_expected_max() != 0 &&
                arg.find('=') == std::string_view::npos)
                ++i; // its value
            continue;
        }
        if (arg != "help")
            break;
        std::vector<const char *> marked(argv, argv + i + 1);
        std::vector<const char *> words;
        for (int j = i + 1; j < argc; ++j)
            (argv[j][0] == '-' ? marked : words).push_back(argv[j]);
        marked.push_back("--");
        marked.insert(marked.end(), words.begin(), words.end());
        return marked;
    }
    return {argv, argv + argc};
}

// The layout of the --json documents, counted up when a field changes its
// meaning or goes; new fields leave it as it is.
constexpr int json_format_version = 2;

} // namespace

void show(const context &ctx, const char *key, const std::string &text) {
    if (ctx.json)
        ctx.document->add(key, text);
    else
        write_out(text);
}

void refuse_beside_json(const context &ctx, bool on_standard_output, const char *what,
                        const char *instead) {
    if (ctx.json && on_standard_output)
        throw bad_input(
            fmt::format("--json and {} would share standard output: {}", what, instead));
}

command_line::command_line()
    : app_("Inspect and change the battery-backed SRAM through the razaziz library.", program) {
    // Global options may stand before or after the command.
    app_.fallthrough();
    // Unknown words come back as remaining arguments, so the error can name them.
    app_.allow_extras();
    app_.set_help_all_flag("--help-all", "Print the help of every command and exit");
    // Set before any command is added: each takes its parent's formatter.
    app_.formatter(std::make_shared<help_format>(help_width(), exit_status_notes()));
    app_.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app_.add_option("--image", image_,
                    "Linux: image file of the simulated device (default $RB24SIM_IMAGE, else "
                    "sram.img); it must exist unless --create is given")
        ->type_name("FILE");
    app_.add_option("--size", size_,
                    "Linux: size of the image, a multiple of 4K from 32K to 2G - 4K, e.g. 64K or "
                    "1M: a new image has it, an existing one must have it")
        ->type_name("SIZE");
    app_.add_flag("--create", create_,
                  "Linux: make the image, zero-filled and of --size bytes, when it is missing; "
                  "never through a symbolic link");
    app_.add_option("--device", device_,
                    "Linux: the device file to use as the SRAM: an NVMEM file, a memory "
                    "resource, a block or character device, or any file (default "
                    "$RAZAZIZ_DEVICE); $RAZAZIZ_DEVICE_OPTIONS applies")
        ->type_name("PATH");
    app_.add_option("--mode", mode_,
                    "Layout and flags: plain, mirror, dual, direct, verify, nocheck joined by "
                    "commas, or the mode byte as a number (default plain)")
        ->type_name("MODE");
    app_.add_flag("--json", json_,
                  "One JSON document on standard output, errors included, with the versions of "
                  "sramctl and the library");
    app_.add_flag("-q,--quiet", quiet_,
                  "Nothing but errors: no progress, and no text on standard output, which "
                  "holds only the bytes (--raw, -o -, dump -) or the --json document asked for");
    app_.add_flag("-v,--verbose", verbose_,
                  "At the end, the requests the device had, by kind, and the bytes they moved "
                  "(with --json in the document)");
    app_.add_flag("--progress", progress_,
                  "Progress on standard error even when it is no terminal (by default only on "
                  "a terminal)");
    app_.add_flag("--version", version_,
                  "Print the versions of sramctl and the library (part number and revision)");
}

CLI::App *command_line::add(CLI::App &parent, command_row row, command_action action) {
    CLI::App *sub = parent.add_subcommand(row.name, row.help);
    sub->allow_extras(false);
    sub->group("Commands");
    // --help-all belongs to the top level, where it tells every command.
    sub->set_help_all_flag();
    commands_.push_back({sub, std::move(row), std::move(action)});
    return sub;
}

std::vector<table_entry> command_line::table() const {
    std::vector<table_entry> entries;
    for (const command &c : commands_)
        entries.push_back({command_path(c.app), &c.row});
    return entries;
}

std::string command_line::help_text(const std::vector<std::string> &words) const {
    const CLI::App *target = &app_;
    std::string path = program;
    for (const std::string &word : words) {
        target = subcommand_named(*target, word);
        if (target == nullptr)
            throw bad_input(fmt::format("help: no command '{}': the commands are {}",
                                        path + " " + word, command_names()));
        path += " " + word;
    }
    return target->get_formatter()->make_help(target, path, CLI::AppFormatMode::Normal);
}

context command_line::resolve(const command &chosen_command, json_object &document) const {
    const uint8_t mode = mode_ ? parse_mode(*mode_) : 0;
    const command_row &row = chosen_command.row;
    const bool writes = !row.writes_with.empty() && chosen_command.app->count(row.writes_with) > 0;
    return {mode,
            mode_.has_value(),
            json_,
            progress_ || (!quiet_ && is_terminal(stream::error)),
            parse_device_request(image_, size_, create_, device_),
            writes ? device_use::writes : row.use,
            &document};
}

std::string command_line::command_names() const {
    std::string names;
    for (const CLI::App *sub : app_.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + sub->get_name();
    return names;
}

const command_line::command *command_line::chosen() const {
    const command *found = nullptr;
    // Commands are added parent first, so the last parsed one is the most specific.
    for (const command &c : commands_)
        if (c.app->parsed())
            found = &c;
    return found;
}

int command_line::run_chosen(json_object &document) {
    const std::vector<std::string> extra = app_.remaining();
    const command *chosen_command = chosen();
    if (chosen_command == nullptr) {
        if (!extra.empty())
            throw bad_input(fmt::format("unknown command '{}': the commands are {}", extra[0],
                                        command_names()));
        throw bad_input(
            fmt::format("no command given: the commands are {} (see --help)", command_names()));
    }
    const std::string path = command_path(chosen_command->app);
    if (!extra.empty())
        throw bad_input(fmt::format("{}: unexpected argument '{}' (see sramctl {} --help)", path,
                                    extra[0], path));
    return chosen_command->action(resolve(*chosen_command, document));
}

// Help and the versions are told whatever else the line asks.
int command_line::run_parsed(json_object &document) {
    if (quiet_ && (verbose_ || progress_))
        throw bad_input(fmt::format("--quiet asks for nothing but errors, {} for more: give one "
                                    "of them",
                                    verbose_ ? "--verbose" : "--progress"));
    if (quiet_)
        silence_reports();
    // With --json the versions are in every document already.
    if (version_) {
        if (!json_)
            write_out(version_text());
        return exit_ok;
    }
    return run_chosen(document);
}

int command_line::run(int argc, const char *const *argv) {
    json_ = asks_for_json(argc, argv);
    json_object document;
    const auto show_help = [&](const std::string &text) {
        show({0, false, json_, false, {}, device_use::none, &document}, "help", text);
    };
    int status = exit_ok;
    try {
        try {
            const std::vector<const char *> args = with_help_words_marked(app_, argc, argv);
            app_.parse(static_cast<int>(args.size()), args.data());
            status = run_parsed(document);
        } catch (const CLI::CallForHelp &) {
            show_help(app_.help());
        } catch (const CLI::CallForAllHelp &) {
            show_help(app_.help("", CLI::AppFormatMode::All));
        } catch (const CLI::ParseError &e) {
            const command *failed = chosen();
            const std::string path = failed != nullptr ? command_path(failed->app) : "";
            throw bad_input(failed != nullptr ? fmt::format("{}: {} (see sramctl {} --help)", path,
                                                            e.what(), path)
                                              : fmt::format("{} (see sramctl --help)", e.what()));
        }
    } catch (const run_error &e) {
        return fail(e.status(), e.what());
    } catch (const std::bad_alloc &) {
        return fail(exit_failed, "not enough memory for the command");
    }
    return finish(status, document);
}

// The run's one --json document: the format and the versions, then the
// fields (with --verbose the device's requests), then the exit status;
// written out and flushed, output_failed when standard output does not
// take it. The versions are asked first: asking is a request to the device.
void command_line::write_document(const json_object &fields, int status) const {
    json_object document;
    document.add("json_format_version", json_format_version)
        .add("version", version_json())
        .add_fields(fields);
    if (verbose_)
        if (const std::optional<device_requests> told = requests_so_far())
            document.add("device_requests", requests_json(*told));
    document.add("exit_status", status);
    write_out(document.text() + "\n");
    flush_out();
}

// --verbose without --json: the requests on standard error, after the rest.
void command_line::tell_requests() const {
    if (!verbose_ || json_)
        return;
    if (const std::optional<device_requests> told = requests_so_far())
        write_err(requests_text(*told));
}

// With --json the document; then everything on standard output must have
// been taken.
int command_line::finish(int status, const json_object &document) {
    try {
        if (json_)
            write_document(document, status);
        else
            flush_out();
    } catch (const output_failed &e) {
        write_err(fmt::format("sramctl: {}\n", e.what()));
        status = status == exit_ok ? exit_failed : status;
    }
    tell_requests();
    return status;
}

int command_line::fail(int status, const std::string &message) {
    write_err(fmt::format("sramctl: {}\n", message));
    if (json_) {
        try {
            write_document(json_object().add("error", json_object().add("message", message)),
                           status);
        } catch (const output_failed &) {
            // Standard output is gone; the message went to standard error.
        }
    }
    tell_requests();
    return status;
}

} // namespace sramctl
