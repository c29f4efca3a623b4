// The device file the backend holds open, and what every transfer on it
// needs.
#pragma once

#include <cstdint>

#include "platform/file_device/options.h"
#include "protocol/rb24_protocol.h"

namespace razaziz::file_device {

using inventory_texts = char[rb24::inventory_text_count][rb24::inventory_text_size];

struct open_device {
    int fd = -1;       // -1 while no file is open
    uint32_t size = 0; // device bytes: the file's, at most the 2^32 - 1 a size reply holds
    device_options options{};
    // A regular file, which may be cut shorter while it is held: a pwrite
    // past its new end would grow it back, so each write checks its end,
    // and so does each mapped transfer (file_end.h).
    bool may_shrink = false;
    // A block device, whose writes wait in the page cache until write-back:
    // opened O_DSYNC, and in the mapped mode every write's pages synced.
    bool caches_writes = false;
    volatile uint32_t *words = nullptr; // the mapped mode's mapping of the whole device
    // The mapping is of the page cache (a regular file outside sysfs, or a
    // block device), ordinary memory that the mirror kernels may read and
    // write with any access; else it is device memory (a PCI resource in
    // sysfs, a memory device node), which takes only word accesses.
    bool in_page_cache = false;
    inventory_texts texts{}; // the inventory reply's texts, NUL-terminated
};

// Opens path as the device: the file for reading and writing, the lock, the
// size, the mapping and the texts. False when any step fails; device then
// holds nothing open.
bool open_file(const char *path, const device_options &options, open_device &device);

// Unmaps and closes what open_file opened.
void close_file(open_device &device);

} // namespace razaziz::file_device
