/*
 * Sends text and bytes to standard output through one checked write that throws output_failed when
 * it falls short. Buffered bytes can still fail later, so flush_out must follow the last write.
 */
#include "output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "errors.h"

namespace sramctl {

namespace {

bool reports_silenced = false;

[[noreturn]] void refused(int error) {
    throw output_failed(fmt::format("standard output cannot be written: {}", std::strerror(error)));
}

void write_bytes(const void *data, size_t size) {
    // Cleared so that a stale errno is not reported; EIO is used when the failed write sets none.
    errno = 0;
    if (size != 0 && std::fwrite(data, 1, size, stdout) != size)
        refused(errno != 0 ? errno : EIO);
}

} // namespace

void write_out(std::string_view text) {
    write_bytes(text.data(), text.size());
}

void write_out(const uint8_t *bytes, size_t size) {
#ifdef _WIN32
    // Text already buffered leaves before the switch to binary, which then stays on for stdout.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    write_bytes(bytes, size);
}

void write_out(const std::vector<uint8_t> &bytes) {
    write_out(bytes.data(), bytes.size());
}

void report(std::string_view text) {
    if (!reports_silenced)
        write_out(text);
}

void silence_reports() {
    reports_silenced = true;
}

void flush_out() {
    errno = 0;
    // ferror also catches an earlier failed write that this flush does not report.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        refused(errno != 0 ? errno : EIO);
}

void write_err(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace sramctl
