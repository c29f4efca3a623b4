// sas read|write and res read|write: the transfer commands on the SAS area
// (area offsets) and the reserved block (block offsets).
#include <fmt/format.h>

#include "commands.h"
#include "errors.h"

namespace sramctl {

namespace {

void add_area(command_line &line, const char *name, const char *help, region_kind kind) {
    const std::string command = name;
    CLI::App *area =
        line.add(line.app(), {name, help, device_use::none}, [command](const context &) -> int {
            throw bad_input(
                fmt::format("{} needs read or write (see sramctl {} --help)", command, command));
        });
    add_transfer_commands(line, *area, kind);
}

} // namespace

void add_area_commands(command_line &line) {
    add_area(line, "sas", "Read or write the SAS area by area offsets", region_kind::sas_area);
    add_area(line, "res", "Read or write the reserved block by block offsets",
             region_kind::reserved_block);
}

} // namespace sramctl
