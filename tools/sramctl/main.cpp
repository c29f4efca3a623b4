// sramctl: inspect and change the battery-backed SRAM through razaziz.
#include "command_line.h"
#include "commands/commands.h"

int main(int argc, char **argv) {
    sramctl::command_line line;
    sramctl::add_commands(line);
    return line.run(argc, argv);
}
