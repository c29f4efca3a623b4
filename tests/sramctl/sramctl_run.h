// Runs the built sramctl as a separate process, as a user would, and keeps
// what it printed and how it ended.
#pragma once

#include <string>
#include <vector>

namespace sramctl_test {

struct run_result {
    int status = -1; // exit status; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

struct run_options {
    std::string directory;                // working directory
    std::string input;                    // standard input
    std::vector<std::string> environment; // NAME=VALUE added to the environment
};

// RB24SIM_IMAGE and RAZAZIZ_DEVICE are taken out of the inherited
// environment, so only what a test passes chooses the device. A launcher is
// a command that runs sramctl, its path and args following its words.
run_result run_sramctl(const std::vector<std::string> &args, const run_options &options,
                       const std::vector<std::string> &launcher = {});

} // namespace sramctl_test
