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
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return stdin;
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}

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

// Room for all that may come is set aside at once, so that a long input
// is read without copies; only the pages read into cost memory.
std::vector<uint8_t> input_source::read_up_to(uint64_t limit, progress *meter) {
    std::vector<uint8_t> bytes;
    const uint64_t wanted = limit + 1;
    bytes.reserve(static_cast<size_t>(wanted));
    if (meter != nullptr)
        meter->start("reading " + name(), limit);
    while (bytes.size() < wanted) {
        const size_t had = bytes.size();
        const auto room = static_cast<size_t>(std::min<uint64_t>(piece, wanted - had));
        bytes.resize(had + room);
        errno = 0;
        const size_t got = std::fread(bytes.data() + had, 1, room, file_);
        bytes.resize(had + got);
        if (meter != nullptr)
            meter->update(bytes.size());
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
    std::FILE *file = std::fopen(path.c_str(), "ab");
    if (file == nullptr)
        throw bad_input(fmt::format("file '{}' cannot be written: give a writable path, or - for "
                                    "standard output",
                                    path));
    std::fclose(file);
}

void write_output_file(const std::string &path, const std::vector<uint8_t> &bytes,
                       progress *meter) {
    const bool standard = is_standard_stream(path);
    if (meter != nullptr)
        meter->start(standard ? "writing standard output" : fmt::format("writing file '{}'", path),
                     bytes.size());
    errno = 0;
    std::FILE *file = standard ? nullptr : std::fopen(path.c_str(), "wb");
    bool written = standard || file != nullptr;
    for (size_t done = 0; written && done < bytes.size();) {
        const size_t length = std::min(piece, bytes.size() - done);
        if (standard)
            write_out(bytes.data() + done, length);
        else
            written = std::fwrite(bytes.data() + done, 1, length, file) == length;
        done += written ? length : 0;
        if (meter != nullptr)
            meter->update(done);
    }
    if (standard)
        return;
    const int error = errno;
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written)
        throw output_failed(
            fmt::format("file '{}' cannot be written: {}", path, why(error != 0 ? error : errno)));
}

} // namespace sramctl
