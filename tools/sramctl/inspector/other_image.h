// A command's --json fields on another image, the one --compare names:
// sramctl runs itself on it (the library holds one device per process), so
// that the other image's log and records are read by the same commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sramctl::inspector {

// The fields of `sramctl --image PATH --mode MODE --json ARGS...`, without
// the versions and the exit status; run_error when it prints no document.
nlohmann::ordered_json command_on_image(const std::string &path, uint8_t mode,
                                        const std::vector<std::string> &args);

} // namespace sramctl::inspector
