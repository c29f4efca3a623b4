#include "platform/file_device/file_transfer.h"

#include <atomic>
#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/file_device/file_end.h"
#include "platform/file_device/mapped_words.h"
#include "platform/file_device/system_calls.h"

namespace razaziz::file_device {

namespace {

// The bytes of the range that lie on the device: a range running past its
// end is cut there, as a driver does, so a write never grows the file.
uint32_t on_device(const open_device &device, uint32_t offset, uint32_t length) {
    const uint32_t room = offset < device.size ? device.size - offset : 0;
    return length < room ? length : room;
}

// One pread or pwrite after another until every byte moved: a call may be
// interrupted by a signal before it moved anything, or move fewer bytes
// than asked. A call that moves nothing (the file ended early) stops the
// transfer short; an error fails it.
template <typename Call> bool move_all(uint32_t length, uint32_t &moved, Call call) {
    moved = 0;
    while (moved < length) {
        const ssize_t n = call(moved, length - moved);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            moved = 0;
            return false;
        }
        if (n == 0)
            break;
        moved += static_cast<uint32_t>(n);
    }
    return true;
}

off_t file_offset(uint32_t offset, uint32_t done) {
    return static_cast<off_t>(uint64_t{offset} + done);
}

// The mapped mode's stores go to the device in order: a memory resource is
// mapped uncached, and the fence keeps the compiler and the processor from
// holding any back. The read of the last word written returns only after
// the posted writes before it reached the device, as a PCI device orders
// them. A regular file or a block device mapped so has taken the bytes
// into its pages.
void store_mapped(const open_device &device, uint32_t offset, const uint8_t *src, uint32_t length) {
    write_words(device.words, offset, src, length);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    static_cast<void>(device.words[(offset + length - 1) / 4]);
}

// The pages of a mapped write on storage: with the sync option, and on a
// block device, whose pages otherwise wait for write-back.
bool sync_mapped(const open_device &device, uint32_t offset, uint32_t length) {
    if (!device.options.sync && !device.caches_writes)
        return true;
    const auto page = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
    const uint32_t first_page = offset - offset % page;
    auto *base = const_cast<uint32_t *>(device.words);
    return calls.msync(reinterpret_cast<uint8_t *>(base) + first_page, offset + length - first_page,
                       MS_SYNC) == 0;
}

} // namespace

bool read_device(const open_device &device, uint32_t offset, uint8_t *dst, uint32_t length,
                 uint32_t &moved) {
    const uint32_t wanted = on_device(device, offset, length);
    if (device.words != nullptr) {
        moved = guarded_within_file(device, offset, wanted,
                                    [&] { read_words(device.words, offset, dst, wanted); })
                    ? wanted
                    : 0;
        return moved == wanted;
    }
    return move_all(wanted, moved, [&](uint32_t done, uint32_t left) {
        return calls.pread(device.fd, dst + done, left, file_offset(offset, done));
    });
}

bool write_device(const open_device &device, uint32_t offset, const uint8_t *src, uint32_t length,
                  uint32_t &moved) {
    const uint32_t wanted = on_device(device, offset, length);
    moved = 0;
    if (wanted == 0)
        return true;
    if (device.words != nullptr) {
        if (!guarded_within_file(device, offset, wanted,
                                 [&] { store_mapped(device, offset, src, wanted); }) ||
            !sync_mapped(device, offset, wanted))
            return false;
        moved = wanted;
        return true;
    }
    if (!within_file(device, offset, wanted) ||
        !move_all(wanted, moved, [&](uint32_t done, uint32_t left) {
            return calls.pwrite(device.fd, src + done, left, file_offset(offset, done));
        }))
        return false;
    if (!device.options.sync || moved == 0 || calls.fdatasync(device.fd) == 0)
        return true;
    moved = 0;
    return false;
}

} // namespace razaziz::file_device
