// sramctl: inspect and change the battery-backed SRAM through razaziz.
#include "command_line.h"
#include "commands.h"

// Every group of commands is added to the one line object before run receives the arguments. The
// transfer commands added here work on the usable store, and run's result becomes the exit status.
int main(int argc, char **argv) {
    sramctl::command_line line;
    sramctl::add_info_command(line);
    sramctl::add_transfer_commands(line, line.app(), sramctl::region_kind::store);
    sramctl::add_scalar_commands(line);
    sramctl::add_log_commands(line);
    sramctl::add_area_commands(line);
    sramctl::add_check_command(line);
    sramctl::add_image_commands(line);
    sramctl::add_record_commands(line);
    sramctl::add_help_commands(line);
    return line.run(argc, argv);
}
