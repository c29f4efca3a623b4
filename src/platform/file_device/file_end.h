// Transfers that reach no further than the device file's end as it is now.
// A regular file may be cut shorter while it is held: a pwrite past its new
// end would grow it back, and through the mapping the rest of the page
// that holds the new end takes stores and gives zeros without a fault,
// while the pages after it fault. Such a transfer fails before it moves
// anything, as a failed pwrite does. A cut that comes while the transfer
// runs is not seen, but for the faults of the guarded copy.
#pragma once

#include <cstdint>

#include "platform/file_device/bus_guard.h"
#include "platform/file_device/open_device.h"

namespace razaziz::file_device {

// The range lies within the file's size, asked of the file now (true for a
// file that cannot shrink).
bool within_file(const open_device &device, uint32_t offset, uint32_t length);

// Loads a word of the page after the range's last one, which faults when
// the file ends before that page: true once loaded, so that the file holds
// every page of the range. False when the mapping has no such page.
bool file_goes_past(const open_device &device, uint32_t offset, uint32_t length);

// After a guarded copy that faulted: errno tells why, as a failed pwrite's
// would, where the file still holds the range (ENOSPC when its file system
// has no block left, else EIO); past a cut it is left, as by a short pread.
void tell_fault(const open_device &device, uint32_t offset, uint32_t length);

// copy() under the guard, on a mapped device, when the range lies within
// the file: the page after it answers for a file that goes on past it (a
// load, no system call), the file's size where it does not.
template <typename Copy>
bool guarded_within_file(const open_device &device, uint32_t offset, uint32_t length, Copy &&copy) {
    bool copied = false;
    if (!device.may_shrink || length == 0) {
        copied = guarded(copy);
    } else {
        volatile bool goes_past = false;
        copied = guarded([&] {
            goes_past = file_goes_past(device, offset, length);
            if (goes_past)
                copy();
        });
        if (!goes_past) {
            if (!within_file(device, offset, length))
                return false;
            copied = guarded(copy);
        }
    }
    if (!copied)
        tell_fault(device, offset, length);
    return copied;
}

} // namespace razaziz::file_device
