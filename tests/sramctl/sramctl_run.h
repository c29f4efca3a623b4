// Runs the built sramctl (or another program) as a separate process, as a
// user would, and keeps what it printed and how it ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sramctl_test {

struct run_result {
    int status = -1; // exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

struct run_options {
    std::string directory;                  // working directory
    std::string input;                      // standard input
    std::vector<std::string> environment;   // NAME=VALUE added to the environment
    std::optional<std::string> input_path;  // standard input from this file instead
    std::optional<std::string> output_path; // standard output into this file, e.g. /dev/full
    bool stderr_terminal = false;           // standard error is a pseudo-terminal
    bool unprivileged = false;              // when run by root, as the user nobody
    std::optional<uint64_t> address_space;  // limit of the process's memory, in bytes
    // Standard output is a pseudo-terminal of that many columns, which
    // passes the bytes on as they are written.
    std::optional<unsigned short> stdout_terminal_columns;
};

// RB24SIM_IMAGE, RAZAZIZ_DEVICE and RAZAZIZ_DEVICE_OPTIONS are taken out of
// the inherited environment, so only what a test passes chooses the device.
// A launcher is a command that runs sramctl, its path and args following its
// words.
run_result run_sramctl(const std::vector<std::string> &args, const run_options &options,
                       const std::vector<std::string> &launcher = {});

// argv[0] is the program's path.
run_result run_program(const std::vector<std::string> &argv, const run_options &options);

// Options that only name the working directory.
run_options in_folder(const std::string &directory);

} // namespace sramctl_test
