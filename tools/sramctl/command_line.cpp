#include "command_line.h"

#include <fmt/format.h>

#include "errors.h"
#include "mode_names.h"

namespace sramctl {

namespace {

int report(int status, const std::string &message) {
    fmt::print(stderr, "sramctl: {}\n", message);
    return status;
}

// "log add" for the command under log.
std::string command_path(const CLI::App *app) {
    std::string path = app->get_name();
    for (const CLI::App *up = app->get_parent(); up != nullptr && up->get_parent() != nullptr;
         up = up->get_parent())
        path = up->get_name() + " " + path;
    return path;
}

} // namespace

command_line::command_line()
    : app_("Inspect and change the battery-backed SRAM through the razaziz library.", "sramctl") {
    // Global options may stand before or after the command.
    app_.fallthrough();
    // Unknown words come back as remaining arguments, so the error can name them.
    app_.allow_extras();
    app_.add_option("--image", image_,
                    "Linux: image file of the simulated device (default $RB24SIM_IMAGE, else "
                    "sram.img); "
                    "created zero-filled when missing");
    app_.add_option("--size", size_,
                    "Linux: size of a new image, e.g. 64K or 1M (default 1M); an "
                    "existing image must have it");
    app_.add_option("--device", device_,
                    "Linux: the device file to use as the SRAM: an NVMEM file, a memory "
                    "resource, a block or character device, or any file (default "
                    "$RAZAZIZ_DEVICE); $RAZAZIZ_DEVICE_OPTIONS applies");
    app_.add_option("--mode", mode_,
                    "Layout and flags: plain, mirror, dual, direct, verify, nocheck joined by "
                    "commas, or the mode byte as a number (default plain)");
    app_.add_flag("--json", json_, "Machine-readable output where a command prints data");
}

CLI::App *command_line::add(CLI::App &parent, const std::string &name, const std::string &help,
                            command_action action) {
    CLI::App *sub = parent.add_subcommand(name, help);
    sub->allow_extras(false);
    commands_.push_back({sub, std::move(action)});
    return sub;
}

context command_line::resolve() const {
    const uint8_t mode = mode_ ? parse_mode(*mode_) : 0;
    return {mode, mode_.has_value(), json_, parse_device_request(image_, size_, device_)};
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

int command_line::run_chosen() {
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
    return chosen_command->action(resolve());
}

int command_line::run(int argc, const char *const *argv) {
    try {
        app_.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app_.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app_.exit(e);
    } catch (const CLI::ParseError &e) {
        const command *failed = chosen();
        const std::string path = failed != nullptr ? command_path(failed->app) : "";
        return report(exit_bad_input,
                      failed != nullptr
                          ? fmt::format("{}: {} (see sramctl {} --help)", path, e.what(), path)
                          : fmt::format("{} (see sramctl --help)", e.what()));
    }
    try {
        return run_chosen();
    } catch (const bad_input &e) {
        return report(exit_bad_input, e.what());
    } catch (const call_failed &e) {
        return report(exit_failed, e.what() + failed_call_context());
    }
}

} // namespace sramctl
