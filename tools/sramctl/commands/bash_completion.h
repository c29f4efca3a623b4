// A bash completion script made from the command table itself, so that it
// knows every command, option and file argument sramctl has.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace sramctl {

// The script for sramctl's top-level app: a completion function _sramctl
// and its `complete` line.
std::string bash_completion(const CLI::App &app);

} // namespace sramctl
