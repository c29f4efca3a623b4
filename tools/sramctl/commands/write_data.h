// The data a command writes, as write and record write take it: TEXT on
// the line, --hex, --file, or standard input when none is given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "file_io.h"

namespace sramctl {

struct data_arguments {
    std::optional<std::string> text;
    std::optional<std::string> hex;
    std::optional<std::string> file;
};

// The options TEXT, --hex and -f/--file on command; what names the data in
// their help ("data", "payload").
void add_data_options(CLI::App &command, data_arguments &args, const std::string &what);

// Where the data comes from: given on the line, or read from a file or
// standard input once the room for it is known.
struct write_data {
    std::optional<std::vector<uint8_t>> given;
    std::unique_ptr<input_source> input;
};

// The one source given; standard input when none is. bad_input when more
// than one is given, or a file cannot be opened: told here, before the
// device is touched.
write_data data_source(const data_arguments &args);

} // namespace sramctl
