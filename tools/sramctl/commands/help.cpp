// help [COMMAND...] and completion bash: what sramctl tells about itself.
#include <memory>

#include "bash_completion.h"
#include "commands.h"
#include "errors.h"

namespace sramctl {

void add_help_commands(command_line &line) {
    auto words = std::make_shared<std::vector<std::string>>();
    CLI::App *help =
        line.add(line.app(),
                 {"help", "Show the help of COMMAND, e.g. sramctl help read, sramctl help log add",
                  device_use::none},
                 [&line, words](const context &ctx) {
                     show(ctx, "help", line.help_text(*words));
                     return exit_ok;
                 });
    help->add_option("COMMAND", *words, "The command, and the one under it")->allow_extra_args();

    // Bash is the one shell SHELL takes; the action holds its value alive.
    auto shell = std::make_shared<std::string>();
    line.add(line.app(),
             {"completion", "Print the bash completion script for sramctl", device_use::none},
             [&line, shell](const context &ctx) {
                 show(ctx, "script", bash_completion(line.app()));
                 return exit_ok;
             })
        ->add_option("SHELL", *shell, "The shell: bash")
        ->required()
        ->check(CLI::IsMember({"bash"}));
}

} // namespace sramctl
