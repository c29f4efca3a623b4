// Each command group adds its commands to the command line, a row each.
#pragma once

#include <CLI/CLI.hpp>

#include "command_line.h"
#include "regions.h"

namespace sramctl {

void add_info_command(command_line &line);
// read and write under parent, on the region of that kind.
void add_transfer_commands(command_line &line, CLI::App &parent, region_kind kind);
void add_scalar_commands(command_line &line);
void add_log_commands(command_line &line);
void add_area_commands(command_line &line);
void add_check_command(command_line &line);
void add_image_commands(command_line &line);
void add_record_commands(command_line &line);
void add_help_commands(command_line &line);
void add_serve_command(command_line &line);

// Every command of sramctl, in the order --help lists them.
void add_commands(command_line &line);

} // namespace sramctl
