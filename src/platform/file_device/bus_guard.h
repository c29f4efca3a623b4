// The guard around the mapped mode's copies. A load or store through the
// mapping of a regular file faults when the file no longer has the page
// (someone cut it shorter while the device was held) or cannot give it (a
// hole on a full file system): the kernel sends SIGBUS, which would end the
// process. Inside a guarded copy such a SIGBUS ends the copy instead, and
// the transfer fails as a failed pread or pwrite would.
//
// The handler is installed at the first mapped open and stays until the
// library is unloaded, when the one it replaced comes back. It takes only a
// fault the kernel raised (si_code > 0) for an address of the mapping on
// the thread that is copying through it; every other SIGBUS goes to the
// action before it as if the guard were not there: its handler called on
// its stack with its mask, once only for SA_RESETHAND, ignored or the
// default taken for SIG_IGN and SIG_DFL. Each thread has its own landing
// place, so copies on several threads fail each on its own, and a copy on
// a thread that blocks SIGBUS unblocks it for the copy alone.
#pragma once

#include <cstddef>
#include <type_traits>

namespace razaziz::file_device {

// The mapping whose faults guarded copies take: installs the handler the
// first time. One mapping at a time, as one device file is open.
void guard_mapping(const volatile void *base, size_t length);
// No mapping any more: a SIGBUS is then never taken.
void unguard_mapping();

// Runs copy(context); false, and copy cut short, when it faulted on the
// guarded mapping. The thread's signal mask is as it was on return.
bool run_guarded(void (*copy)(void *context), void *context);

template <typename Copy> bool guarded(Copy &&copy) {
    using Plain = std::remove_reference_t<Copy>;
    return run_guarded([](void *context) { (*static_cast<Plain *>(context))(); }, &copy);
}

} // namespace razaziz::file_device
