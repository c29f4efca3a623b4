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
#include "razaziz.h"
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
    const named_file file = requested_file(request);
    path_ = file.path;
    if (hold) {
        way_ = way::held;
        select_device(request, device_use::writes);
    } else if (!file.device_file) {
        way_ = way::image;
        select_device(request, device_use::reads);
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        struct stat status {};
        if (fd_ < 0 || fstat(fd_, &status) != 0)
            throw no_device(fmt::format("no device: image '{}' cannot be watched: {}", path_,
                                        std::strerror(errno)));
        modified_ = status.st_mtim;
    } else {
        way_ = way::copy;
        open_copy(file);
        return;
    }
    size_ = open_store(raw_mode).device;
}

void device_view::open_copy(const named_file &file) {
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

device_view::refreshed device_view::refresh() {
    refreshed r{false, {}};
    switch (way_) {
    case way::held:
        break;
    case way::image:
        r.changed = image_changed();
        break;
    case way::copy:
        r.ranges = refresh_copy();
        r.changed = !r.ranges.empty();
        break;
    }
    if (r.changed)
        changed();
    return r;
}

// A write stamps the file with the time of the clock's last tick: a time
// that recent may hide a later write of the same tick, so it counts as a
// change until the clock has moved on.
bool device_view::image_changed() {
    constexpr long recent_ns = 20'000'000;
    struct stat status {};
    if (fstat(fd_, &status) != 0)
        return false;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long age_ns = (now.tv_sec - status.st_mtim.tv_sec) * 1'000'000'000LL +
                             (now.tv_nsec - status.st_mtim.tv_nsec);
    const bool stamped_anew =
        status.st_mtim.tv_sec != modified_.tv_sec || status.st_mtim.tv_nsec != modified_.tv_nsec;
    if (!stamped_anew && age_ns >= recent_ns)
        return false;
    modified_ = status.st_mtim;
    // Attached again, so that a simulated driver that loaded the image
    // serves its new bytes; the library gives its handle of the old one back.
    vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
    if (rb24sim_attach_image_readonly(path_.c_str()) != 0)
        throw no_device(fmt::format("no device: image '{}' cannot be attached again", path_));
    return true;
}

std::vector<byte_range> device_view::refresh_copy() {
    std::vector<byte_range> changes;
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
    return changes;
}

} // namespace sramctl::inspector
