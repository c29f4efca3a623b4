/*
 * Reads and writes whole byte sequences through C streams, with one path value standing for the
 * standard streams. An input_source keeps its stream open for its lifetime, so a second read_up_to
 * continues where the first stopped. Unreadable input and unwritable paths throw bad_input; a file
 * write that fails throws output_failed.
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

constexpr size_t read_chunk = 64 * 1024;

bool is_standard_stream(const std::string &path) {
    return path == standard_stream;
}

std::FILE *open_for_reading(const std::string &path) {
    if (is_standard_stream(path)) {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return stdin;
    }
    std::error_code error;
    // On Linux fopen opens a directory for reading and only the read fails, so it is refused here.
    if (std::filesystem::is_directory(path, error))
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}

// An errno of 0 becomes EIO, so that a message never gives success as the cause.
std::string why(int error) {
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
    if (file_ != stdin)
        std::fclose(file_);
}

std::string input_source::name() const {
    return is_standard_stream(path_) ? "standard input" : fmt::format("file '{}'", path_);
}

std::vector<uint8_t> input_source::read_up_to(uint64_t limit) {
    std::vector<uint8_t> bytes;
    // One byte past the limit lets the caller tell a longer input from one that just fits. With
    // limit 100000 the rooms are 65536, then 34465.
    const uint64_t wanted = limit + 1;
    while (bytes.size() < wanted) {
        const size_t had = bytes.size();
        const auto room = static_cast<size_t>(std::min<uint64_t>(read_chunk, wanted - had));
        bytes.resize(had + room);
        errno = 0;
        const size_t got = std::fread(bytes.data() + had, 1, room, file_);
        bytes.resize(had + got);
        if (got < room) {
            if (std::ferror(file_))
                throw bad_input(fmt::format("{} cannot be read: {}", name(), why(errno)));
            break;
        }
    }
    return bytes;
}

void require_writable(const std::string &path) {
    if (is_standard_stream(path))
        return;
    // Append mode creates a missing file but, unlike "wb", leaves existing contents alone.
    std::FILE *file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        throw bad_input(fmt::format("file '{}' cannot be written: give a writable path, or - for "
                                    "standard output",
                                    path));
    std::fclose(file);
}

void write_output_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    if (is_standard_stream(path)) {
        write_out(bytes);
        return;
    }
    errno = 0;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose, which may change errno. fclose also flushes buffered bytes, so a full
    // disk may show only there.
    const int error = errno;
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written)
        throw output_failed(
            fmt::format("file '{}' cannot be written: {}", path, why(error != 0 ? error : errno)));
}

} // namespace sramctl
