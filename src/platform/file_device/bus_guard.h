// The guard around the mapped mode's copies. A load or store through the
// mapping of a regular file faults when the file no longer has the page
// (someone cut it shorter while the device was held) or cannot give it (a
// hole on a full file system): the kernel sends SIGBUS, which would end the
// process. Inside a guarded copy such a SIGBUS ends the copy instead, and
// the transfer fails as a failed pread or pwrite would.
//
// The handler is installed at the first mapped open and stays until the
// library is unloaded, when the one it replaced comes back. It takes only a
// SIGBUS for an address of the mapping that the faulting thread is copying
// through; every other SIGBUS goes on to the handler before it (or ends
// the process, as the default does). Each thread has its own landing
// place, so copies on several threads fail each on its own.
#pragma once

#include <cstddef>

namespace razaziz::file_device {

// The mapping whose faults guarded copies take: installs the handler the
// first time. One mapping at a time, as one device file is open.
void guard_mapping(const volatile void *base, size_t length);
// No mapping any more: a SIGBUS is then never taken.
void unguard_mapping();

// Runs copy(context); false, and copy cut short, when it faulted on the
// guarded mapping.
bool run_guarded(void (*copy)(void *context), void *context);

template <typename Copy> bool guarded(Copy &&copy) {
    return run_guarded([](void *context) { (*static_cast<Copy *>(context))(); }, &copy);
}

} // namespace razaziz::file_device
