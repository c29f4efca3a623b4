#include "platform/file_device/bus_guard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <pthread.h>

namespace razaziz::file_device {

namespace {

// The guarded mapping's bytes, for the handler: plain words it may read
// at any moment.
std::atomic<uintptr_t> guarded_from{0};
std::atomic<uintptr_t> guarded_to{0};

// Where a fault in this thread's guarded copy lands; null outside one. The
// handler reads it only for a fault inside the mapping, which only a copy
// that set it makes, so the thread's storage exists by then.
thread_local sigjmp_buf *landing = nullptr;

bool installed = false;
struct sigaction replaced {};

void take_default(int signal, const siginfo_t *info) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    // A fault comes again when the handler returns; a signal sent by
    // someone is sent again.
    if (info->si_code <= 0)
        raise(signal);
}

// Every SIGBUS the guard does not take, as the handler before it would
// have had it. An ignored SIGBUS from a fault still ends the process, as
// the kernel ends it when the signal is ignored.
void pass_on(int signal, siginfo_t *info, void *context) {
    if ((replaced.sa_flags & SA_SIGINFO) != 0) {
        replaced.sa_sigaction(signal, info, context);
        return;
    }
    if (replaced.sa_handler == SIG_IGN && info->si_code <= 0)
        return;
    if (replaced.sa_handler == SIG_DFL || replaced.sa_handler == SIG_IGN) {
        take_default(signal, info);
        return;
    }
    replaced.sa_handler(signal);
}

// The jump leaves the signal mask as the fault found it but for SIGBUS,
// which the handler runs with unblocked (SA_NODEFER) and unblocks again
// should anything between the kernel and it have blocked it (a sanitizer's
// handler does): so sigsetjmp need not save the mask, which would cost a
// system call per copy, and only a fault pays one.
void on_bus_error(int signal, siginfo_t *info, void *context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    if (address >= guarded_from.load() && address < guarded_to.load()) {
        sigjmp_buf *target = landing;
        if (target != nullptr) {
            sigset_t bus;
            sigemptyset(&bus);
            sigaddset(&bus, signal);
            pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
            siglongjmp(*target, 1);
        }
    }
    pass_on(signal, info, context);
}

void install() {
    if (installed)
        return;
    struct sigaction ours {};
    ours.sa_sigaction = on_bus_error;
    ours.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&ours.sa_mask);
    installed = sigaction(SIGBUS, &ours, &replaced) == 0;
}

// Unloading the library takes its handler away, and gives back the one it
// replaced, unless another came after it.
__attribute__((destructor)) void uninstall() {
    struct sigaction current {};
    if (installed && sigaction(SIGBUS, nullptr, &current) == 0 &&
        (current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == on_bus_error)
        sigaction(SIGBUS, &replaced, nullptr);
}

} // namespace

void guard_mapping(const volatile void *base, size_t length) {
    install();
    const auto from = reinterpret_cast<uintptr_t>(base);
    guarded_to.store(0);
    guarded_from.store(from);
    guarded_to.store(from + length);
}

void unguard_mapping() {
    guarded_to.store(0);
    guarded_from.store(0);
}

bool run_guarded(void (*copy)(void *context), void *context) {
    sigjmp_buf here;
    if (sigsetjmp(here, 0) != 0) {
        landing = nullptr;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        return false;
    }
    landing = &here;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copy(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    landing = nullptr;
    return true;
}

} // namespace razaziz::file_device
