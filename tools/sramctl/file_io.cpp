#include "file_io.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "errors.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace sramctl {

namespace {

// Windows would turn bytes 0x0A into 0x0D 0x0A in text mode.
void binary_mode(std::FILE *stream) {
#ifdef _WIN32
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}

} // namespace

std::vector<uint8_t> read_input_file(const std::string &path) {
    if (path == "-") {
        binary_mode(stdin);
        std::vector<uint8_t> bytes;
        int c = 0;
        while ((c = std::fgetc(stdin)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        return bytes;
    }
    std::error_code error;
    std::ifstream in;
    if (!std::filesystem::is_directory(path, error))
        in.open(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad())
        throw bad_input(fmt::format("file '{}' cannot be read: give a readable file, or - for "
                                    "standard input",
                                    path));
    return bytes;
}

void require_writable(const std::string &path) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        throw bad_input(fmt::format("file '{}' cannot be written: give a writable path", path));
}

void write_output_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw bad_input(fmt::format("file '{}' cannot be written: give a writable path", path));
}

void write_stdout(const std::vector<uint8_t> &bytes) {
    binary_mode(stdout);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

} // namespace sramctl
