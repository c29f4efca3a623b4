/*
 * Wraps C stdio so that commands move bytes the same way through files and the standard streams.
 * An input is opened in its constructor and read through read_some, which turns stream errors into
 * bad_input. Output goes through write and must end with finish, because the destructor drops the
 * result of closing.
 */
#include "file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "errors.h"
#include "output.h"

namespace sramctl {

namespace {

// Files move in pieces of this size, so progress can be told.
constexpr size_t piece = 1024 * 1024;

bool is_standard_stream(const std::string &path) {
    return path == standard_stream;
}

std::FILE *open_for_reading(const std::string &path) {
    if (is_standard_stream(path)) {
#ifdef _WIN32
        // Text mode on Windows would turn CR LF into LF and take Ctrl-Z as the end, which alters
        // binary input.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return stdin;
    }
    std::error_code error;
    // On some platforms fopen accepts a directory and only the first read fails, so it is turned
    // down here.
    if (std::filesystem::is_directory(path, error))
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}

std::string why(int error) {
    // Where errno was left at 0, EIO stands in, so that a failure is not described as success.
    return std::strerror(error != 0 ? error : EIO);
}

} // namespace

input_source::input_source(const std::string &path) : path_(path), file_(open_for_reading(path)) {
    if (file_ == nullptr)
        throw bad_input(fmt::format("file '{}' cannot be read: give a readable file, or - for "
                                    "standard input",
                                    path));
}

input_source::~input_source() {
    // Standard input belongs to the process, so it stays open.
    if (file_ != stdin)
        std::fclose(file_);
}

std::string input_source::name() const {
    return is_standard_stream(path_) ? "standard input" : fmt::format("file '{}'", path_);
}

// Room for all that may come is set aside at once, so that a long input
// is read without copies; only the pages read into cost memory.
std::vector<uint8_t> input_source::read_up_to(uint64_t limit, progress *meter) {
    std::vector<uint8_t> bytes;
    // limit must be below the largest uint64_t, or the sum wraps to 0 and nothing is read.
    const uint64_t wanted = limit + 1;
    bytes.reserve(static_cast<size_t>(wanted));
    if (meter != nullptr)
        meter->start("reading " + name(), limit);
    while (bytes.size() < wanted) {
        const size_t had = bytes.size();
        const auto room = static_cast<size_t>(std::min<uint64_t>(piece, wanted - had));
        // With limit 10 and an input of 4 bytes, the vector grows to 11, shrinks to the 4 read,
        // and the short read ends the loop.
        bytes.resize(had + room);
        const size_t got = read_some(bytes.data() + had, room);
        bytes.resize(had + got);
        if (meter != nullptr)
            meter->update(bytes.size());
        if (got < room)
            break;
    }
    return bytes;
}

size_t input_source::read_some(uint8_t *bytes, size_t length) {
    errno = 0;
    const size_t got = std::fread(bytes, 1, length, file_);
    // A short count alone is the normal end of input; ferror tells a failure apart from it.
    if (got < length && std::ferror(file_))
        throw bad_input(fmt::format("{} cannot be read: {}", name(), why(errno)));
    return got;
}

bool input_source::has_more() {
    uint8_t byte = 0;
    return read_some(&byte, 1) == 1;
}

std::optional<uint64_t> input_source::known_size() const {
    std::error_code error;
    if (is_standard_stream(path_) || !std::filesystem::is_regular_file(path_, error))
        return std::nullopt;
    const uintmax_t size = std::filesystem::file_size(path_, error);
    return error ? std::nullopt : std::optional<uint64_t>(size);
}

void input_source::rewind() {
    if (std::fseek(file_, 0, SEEK_SET) != 0)
        throw bad_input(fmt::format("{} cannot be read again: {}", name(), why(errno)));
}

void require_writable(const std::string &path) {
    if (is_standard_stream(path))
        return;
    // Append mode creates a missing file but keeps existing content, so a command that fails later
    // has not emptied it.
    std::FILE *file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        throw bad_input(fmt::format("file '{}' cannot be written: give a writable path, or - for "
                                    "standard output",
                                    path));
    std::fclose(file);
}

output_file::output_file(const std::string &path) : path_(path) {
    if (is_standard_stream(path))
        return;
    errno = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr)
        failed(errno);
}

output_file::~output_file() {
    if (file_ != nullptr)
        std::fclose(file_);
}

void output_file::failed(int error) const {
    throw output_failed(fmt::format("file '{}' cannot be written: {}", path_, why(error)));
}

void output_file::write(const uint8_t *bytes, size_t length) {
    // Null stands for standard output, and finish leaves null too, so write must not follow
    // finish.
    if (file_ == nullptr) {
        write_out(bytes, length);
        return;
    }
    errno = 0;
    if (std::fwrite(bytes, 1, length, file_) != length)
        failed(errno);
}

void output_file::finish() {
    if (file_ == nullptr)
        return;
    errno = 0;
    const int closed = std::fclose(file_);
    // Cleared before the check, since fclose gives up the stream even when it fails and the
    // destructor must not close it again.
    file_ = nullptr;
    if (closed != 0)
        failed(errno);
}

} // namespace sramctl
