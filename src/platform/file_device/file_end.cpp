/*
 * Checks a transfer's range against the file's present end, by fstat or by touching the mapped
 * page after it, and picks errno after a faulted copy.
 */
#include "platform/file_device/file_end.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/file_device/system_calls.h"

namespace razaziz::file_device {

bool within_file(const open_device &device, uint32_t offset, uint32_t length) {
    if (!device.may_shrink)
        return true;
    struct stat now {};
    // A failed fstat counts as out of range, and the 64-bit sum cannot wrap.
    return calls.fstat(device.fd, &now) == 0 &&
           uint64_t{offset} + length <= static_cast<uint64_t>(now.st_size);
}

bool file_goes_past(const open_device &device, uint32_t offset, uint32_t length) {
    static const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    const uint64_t end = uint64_t{offset} + length;
    // With 4096-byte pages, an end of 4200 gives 8192, while an end of exactly 4096 stays 4096.
    const uint64_t next_page = (end + page - 1) / page * page;
    if (next_page >= device.size)
        return false;
    // Needs the guard around it: if the file ends before this page, the load faults and jumps out,
    // so true is not returned.
    static_cast<void>(device.words[next_page / 4]);
    return true;
}

// A file system that has blocks and none free for the file: a memory
// resource's (sysfs) tells no blocks at all.
void tell_fault(const open_device &device, uint32_t offset, uint32_t length) {
    if (!within_file(device, offset, length))
        return;
    struct statvfs room {};
    const bool full = fstatvfs(device.fd, &room) == 0 && room.f_blocks != 0 && room.f_bavail == 0;
    errno = full ? ENOSPC : EIO;
}

} // namespace razaziz::file_device
