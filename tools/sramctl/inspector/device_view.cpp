#include "device_view.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "errors.h"
#include "library_calls.h"
#include "rb24sim.h"

namespace sramctl::inspector {

namespace {

// The copy is read and compared in pieces of this size.
constexpr uint32_t piece = 1024 * 1024;
// The smallest device whose layouts all fit, and a size a 32-bit size reply tells.
constexpr uint64_t smallest_size = 32 * 1024;
constexpr uint64_t size_limit = uint64_t{1} << 31;
constexpr uint32_t size_unit = 4;

uint64_t file_bytes(int fd, const struct stat &file) {
    if (S_ISREG(file.st_mode))
        return static_cast<uint64_t>(file.st_size);
    uint64_t bytes = 0;
    if (S_ISBLK(file.st_mode) && ioctl(fd, BLKGETSIZE64, &bytes) == 0)
        return bytes;
    return 0;
}

// Reads what it can of length bytes at offset; the bytes read.
uint32_t read_at(int fd, uint32_t offset, uint8_t *bytes, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        const ssize_t got = pread(fd, bytes + done, length - done, off_t{offset} + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

// Adds the bytes at offset that differ from the copy to changes, merged
// with the last range where they touch it; past the limit the last range
// grows to hold them.
void note_changes(const uint8_t *now, const uint8_t *before, uint32_t offset, uint32_t length,
                  std::vector<byte_range> &changes) {
    for (uint32_t i = 0; i < length; ++i) {
        if (now[i] == before[i])
            continue;
        const uint32_t at = offset + i;
        if (!changes.empty() &&
            (changes.back().first + changes.back().size == at || changes.size() == range_limit))
            changes.back().size = at + 1 - changes.back().first;
        else
            changes.push_back({at, 1});
    }
}

} // namespace

device_view::device_view(const device_request &request, bool hold) {
    if (hold) {
        select_device(request, device_use::writes);
        size_ = open_store(raw_mode).device;
        return;
    }
    const named_file file = requested_file(request);
    fd_ = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    if (fd_ < 0 || fstat(fd_, &status) != 0)
        throw no_device(
            fmt::format("no device: '{}' cannot be read: {}", file.path, std::strerror(errno)));
    const uint64_t bytes = file_bytes(fd_, status);
    if (bytes < smallest_size || bytes >= size_limit || bytes % size_unit != 0)
        throw no_device(fmt::format("no device: '{}' holds {} bytes: a device holds a multiple "
                                    "of 4 bytes from 32K to 2G - 4",
                                    file.path, bytes));
    size_ = static_cast<uint32_t>(bytes);
    // The library opens the simulated device that holds the copy, whatever
    // its environment names.
    unsetenv("RAZAZIZ_DEVICE");
    if (rb24sim_attach(size_) != 0)
        throw no_device(fmt::format("no device: no memory for a copy of {} bytes", size_));
    std::vector<uint8_t> bytes_read(piece);
    for (uint32_t at = 0; at < size_; at += piece) {
        const uint32_t length = std::min(piece, size_ - at);
        rb24sim_poke(at, bytes_read.data(), read_at(fd_, at, bytes_read.data(), length));
    }
    name_device(file);
}

device_view::~device_view() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::vector<byte_range> device_view::refresh() {
    std::vector<byte_range> changes;
    if (held())
        return changes;
    std::vector<uint8_t> now(piece);
    std::vector<uint8_t> before(piece);
    for (uint32_t at = 0; at < size_; at += piece) {
        const uint32_t length = read_at(fd_, at, now.data(), std::min(piece, size_ - at));
        rb24sim_peek(at, before.data(), length);
        if (std::memcmp(now.data(), before.data(), length) == 0)
            continue;
        note_changes(now.data(), before.data(), at, length, changes);
        rb24sim_poke(at, now.data(), length);
    }
    if (!changes.empty())
        changed();
    return changes;
}

} // namespace sramctl::inspector
