// Opening a device file: nothing is created and nothing but a regular file
// or a device node is taken; the lock keeps a second process out, since
// each process's library holds a shadow of the whole device that the
// other's writes would make stale.
#include <cstdint>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/file_device/bus_guard.h"
#include "platform/file_device/identity.h"
#include "platform/file_device/open_device.h"

namespace razaziz::file_device {

namespace {

// The bytes the file holds: a regular file (an NVMEM file or a memory
// resource among them) tells its size, a block device answers BLKGETSIZE64,
// and a character device has its end where it can be sought to. 0 when
// there is no size to be had.
uint64_t file_size(int fd, const struct stat &file) {
    if (S_ISREG(file.st_mode))
        return static_cast<uint64_t>(file.st_size);
    if (S_ISBLK(file.st_mode)) {
        uint64_t bytes = 0;
        return ioctl(fd, BLKGETSIZE64, &bytes) == 0 ? bytes : 0;
    }
    if (S_ISCHR(file.st_mode)) {
        const off_t end = lseek(fd, 0, SEEK_END);
        return end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    return 0;
}

// Where a mapping of the file lands: the page cache for a block device and
// for a regular file, but for the files of sysfs, whose memory resources
// map the device's own memory.
bool maps_page_cache(int fd, const struct stat &file) {
    struct statfs system {};
    return S_ISBLK(file.st_mode) ||
           (S_ISREG(file.st_mode) && fstatfs(fd, &system) == 0 && system.f_type != SYSFS_MAGIC);
}

// The whole device, mapped shared so that every store reaches the file or
// the resource itself. A regular file's blocks are reserved first where its
// file system can: a store into a hole would need a block, and finds none
// on a full file system. Where they cannot be reserved (no space now, no
// fallocate there, as on a memory resource) the bus guard fails such a
// store instead.
bool map_device(open_device &device) {
    if (device.may_shrink)
        static_cast<void>(fallocate(device.fd, 0, 0, device.size));
    void *mapping = mmap(nullptr, device.size, PROT_READ | PROT_WRITE, MAP_SHARED, device.fd, 0);
    if (mapping == MAP_FAILED)
        return false;
    device.words = static_cast<volatile uint32_t *>(mapping);
    guard_mapping(mapping, device.size);
    return true;
}

// A block device's writes otherwise wait in the page cache, where an error
// at write-back reaches nobody: O_DSYNC has each write reach the device
// before it returns, or fail. The kind of file decides, asked before the
// open and checked after it.
int open_flags(const char *path) {
    struct stat named {};
    const bool block = stat(path, &named) == 0 && S_ISBLK(named.st_mode);
    // O_RDWR refuses a directory; no O_CREAT, so a missing file stays missing.
    return O_RDWR | O_CLOEXEC | O_NOCTTY | (block ? O_DSYNC : 0);
}

} // namespace

bool open_file(const char *path, const device_options &options, open_device &device) {
    device = open_device{};
    device.options = options;
    const int flags = open_flags(path);
    device.fd = ::open(path, flags);
    if (device.fd < 0)
        return false;
    struct stat file {};
    // The lock belongs to this open file: it stays with a duplicate of the
    // descriptor or a child made by fork, and goes when the last of them
    // closes; another open of the file, in any process, is refused.
    bool usable = flock(device.fd, LOCK_EX | LOCK_NB) == 0 && fstat(device.fd, &file) == 0 &&
                  S_ISBLK(file.st_mode) == ((flags & O_DSYNC) != 0);
    device.may_shrink = S_ISREG(file.st_mode);
    device.caches_writes = S_ISBLK(file.st_mode);
    device.in_page_cache = options.mapped && maps_page_cache(device.fd, file);
    if (usable) {
        constexpr uint64_t largest = UINT32_MAX; // what a size reply can tell
        const uint64_t bytes = file_size(device.fd, file);
        device.size = static_cast<uint32_t>(bytes < largest ? bytes : largest);
        // No layout holds anything on a device without bytes.
        usable = device.size != 0 && (!options.mapped || map_device(device));
    }
    if (!usable) {
        close_file(device);
        return false;
    }
    describe(path, file, options, device.size, device.texts);
    return true;
}

void close_file(open_device &device) {
    if (device.words != nullptr) {
        unguard_mapping();
        munmap(const_cast<uint32_t *>(device.words), device.size);
    }
    // Linux gives the descriptor back even when close reports an error.
    if (device.fd >= 0)
        ::close(device.fd);
    device = open_device{};
}

} // namespace razaziz::file_device
