#include "platform/file_device/file_transfer.h"

#include <atomic>
#include <cerrno>
#include <cstring>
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

// The mapping as ordinary memory, for memcpy and the mirror kernels: only
// where it maps the page cache (device.in_page_cache).
const uint8_t *cached_bytes(const open_device &device, uint32_t offset) {
    return reinterpret_cast<const uint8_t *>(const_cast<const uint32_t *>(device.words)) + offset;
}

uint8_t *cached_bytes_to_store(const open_device &device, uint32_t offset) {
    return const_cast<uint8_t *>(cached_bytes(device, offset));
}

// A plain mapped write: word by word on device memory (mapped_words.h),
// memcpy on the page cache. Reads take the words everywhere (on x86 one
// rep movsd, which outruns memcpy here); a write of them stalls the stores
// after it, which cost a short write half a copy more than memcpy.
void copy_in(const open_device &device, uint32_t offset, const uint8_t *src, uint32_t length) {
    if (device.in_page_cache)
        std::memcpy(cached_bytes_to_store(device, offset), src, length);
    else
        write_words(device.words, offset, src, length);
}

// The mapped mode's stores go to the device in order: a memory resource is
// mapped uncached, and the fence keeps the compiler and the processor from
// holding any back. The read of the last word written returns only after
// the posted writes before it reached the device, as a PCI device orders
// them. A mapping of the page cache has taken the bytes into its pages once
// they are stored, as a write would: it needs neither, and a fence behind
// a short copy would cost as much as the copy.
template <typename Store>
void store_mapped(const open_device &device, uint32_t offset, uint32_t length, Store store) {
    store();
    if (device.in_page_cache)
        return;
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

// The mapped mode's transfers, whatever copy moves the bytes of the range
// (length device bytes at offset, all on the device): under the guard and
// within the file (file_end.h), the stores ordered and synced as above.
template <typename Copy>
bool read_mapped(const open_device &device, uint32_t offset, uint32_t length, Copy copy) {
    return guarded_within_file(device, offset, length, copy);
}

template <typename Store>
bool write_mapped(const open_device &device, uint32_t offset, uint32_t length, Store store) {
    return guarded_within_file(device, offset, length,
                               [&] { store_mapped(device, offset, length, store); }) &&
           sync_mapped(device, offset, length);
}

// The double-words of n at offset that lie wholly on the device.
uint32_t dwords_on_device(const open_device &device, uint32_t offset, uint32_t n) {
    const uint64_t bytes = uint64_t{4} * n;
    return on_device(device, offset,
                     bytes < UINT32_MAX ? static_cast<uint32_t>(bytes) : UINT32_MAX) /
           4;
}

} // namespace

bool read_device(const open_device &device, uint32_t offset, uint8_t *dst, uint32_t length,
                 uint32_t &moved) {
    const uint32_t wanted = on_device(device, offset, length);
    if (device.words != nullptr) {
        moved = read_mapped(device, offset, wanted,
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
        if (!write_mapped(device, offset, wanted, [&] { copy_in(device, offset, src, wanted); }))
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

bool read_decoded(const open_device &device, uint32_t offset, uint8_t *dst, uint32_t n,
                  word_decoder decode, uint32_t &moved) {
    const uint32_t wanted = dwords_on_device(device, offset, n);
    size_t placed = 0;
    const bool read = read_mapped(device, offset, 4 * wanted, [&] {
        placed = decode(cached_bytes(device, offset), dst, wanted);
    });
    moved = read ? static_cast<uint32_t>(placed) : 0;
    return read;
}

bool write_encoded(const open_device &device, uint32_t offset, const uint8_t *src, uint32_t n,
                   word_encoder encode, uint32_t &moved) {
    const uint32_t wanted = dwords_on_device(device, offset, n);
    moved = 0;
    if (wanted == 0)
        return true;
    if (!write_mapped(device, offset, 4 * wanted,
                      [&] { encode(src, cached_bytes_to_store(device, offset), wanted); }))
        return false;
    moved = wanted;
    return true;
}

} // namespace razaziz::file_device
