// Standard output with every write checked: bytes that cannot be written
// (a full disk, a closed pipe, /dev/full) end the run with output_failed,
// exit status 1, instead of an abort or a silent exit 0. Standard error is
// written as well as it goes: there is nowhere left to tell its failures.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace sramctl {

void write_out(std::string_view text);
// The bytes themselves, binary on every platform.
void write_out(const uint8_t *bytes, size_t size);
void write_out(const std::vector<uint8_t> &bytes);

// A command's text for people: what it found, read or did. --quiet drops it,
// so that standard output then holds only the bytes (--raw, -o -, dump -)
// and the --json document a command was asked for.
void report(std::string_view text);
void silence_reports();

template <typename... Args> void print(fmt::format_string<Args...> format, Args &&...args) {
    report(fmt::format(format, std::forward<Args>(args)...));
}

// Hands what is buffered to the system; output_failed when it is refused.
void flush_out();

void write_err(std::string_view text);

} // namespace sramctl
