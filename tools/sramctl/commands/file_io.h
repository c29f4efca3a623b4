// Files and the standard streams as bytes, binary on every platform; "-"
// names standard input where data is read and standard output where it is
// written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "progress.h"

namespace sramctl {

inline constexpr const char *standard_stream = "-";

// Data to read, opened at once so that a file that cannot be read is told
// before the device is touched, and read only as far as the command can
// take it, so that an endless input costs bounded memory.
class input_source {
  public:
    // bad_input when path cannot be opened for reading.
    explicit input_source(const std::string &path);
    ~input_source();
    input_source(const input_source &) = delete;
    input_source &operator=(const input_source &) = delete;

    // At most limit + 1 bytes: one more than limit tells that the input is
    // longer than the command can take. bad_input when reading fails. With a
    // meter, the reading is a stage of it of limit bytes.
    std::vector<uint8_t> read_up_to(uint64_t limit, progress *meter = nullptr);

    // Up to length bytes into bytes, fewer only at the end of the input;
    // bad_input when reading fails.
    size_t read_some(uint8_t *bytes, size_t length);

    // Whether a byte is left; it is read, so call it once the rest is taken.
    bool has_more();

    // The size of a regular file, which can be read again from its start;
    // none for standard input and other streams.
    std::optional<uint64_t> known_size() const;

    // Back to the start of a regular file; bad_input when it cannot go.
    void rewind();

    // "standard input" or "file 'PATH'", for messages.
    std::string name() const;

  private:
    std::string path_;
    std::FILE *file_;
};

// Checks before any device access that path can be written (creating it).
// Nothing to check for standard output.
void require_writable(const std::string &path);

// Output into a file (made or emptied at once) or onto standard output,
// written as it comes; output_failed when the bytes cannot be written.
class output_file {
  public:
    explicit output_file(const std::string &path);
    ~output_file();
    output_file(const output_file &) = delete;
    output_file &operator=(const output_file &) = delete;

    void write(const uint8_t *bytes, size_t length);
    // Closes the file, whose last bytes must be taken too.
    void finish();

  private:
    [[noreturn]] void failed(int error) const;

    std::string path_;
    std::FILE *file_ = nullptr; // none for standard output
};

} // namespace sramctl
