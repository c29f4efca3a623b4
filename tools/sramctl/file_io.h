// Whole files and the standard streams as bytes, binary on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sramctl {

// The whole file, or standard input for "-". bad_input when it cannot be read.
std::vector<uint8_t> read_input_file(const std::string &path);

// Checks before any device access that path can be written (creating it).
void require_writable(const std::string &path);

// bad_input when the file cannot be written in full.
void write_output_file(const std::string &path, const std::vector<uint8_t> &bytes);

// The bytes themselves on standard output.
void write_stdout(const std::vector<uint8_t> &bytes);

} // namespace sramctl
