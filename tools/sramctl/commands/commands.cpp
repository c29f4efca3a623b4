/*
 * Hands one command_line to each command group in turn; read and write go directly under the
 * top-level app, on the store region.
 */
#include "commands.h"

namespace sramctl {

void add_commands(command_line &line) {
    add_info_command(line);
    add_transfer_commands(line, line.app(), region_kind::store);
    add_scalar_commands(line);
    add_log_commands(line);
    add_area_commands(line);
    add_check_command(line);
    add_image_commands(line);
    add_record_commands(line);
    add_serve_command(line);
    add_help_commands(line);
}

} // namespace sramctl
