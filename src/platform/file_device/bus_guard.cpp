#include "platform/file_device/bus_guard.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// A guarded copy on a thread whose mask blocks SIGBUS runs with it
// unblocked, so that its own fault comes to the handler and not to the
// kernel's default. A SIGBUS that someone sends meanwhile is held back
// here and sent again once the host's mask is back, to wait for the host
// as it would have; a fault that is not the copy's ends the process, as a
// fault on a thread that blocks SIGBUS does. The handler finds the copy by
// the thread's id, never in thread-local storage, which may not exist yet
// on a thread that never copied.
struct unblocked_copy {
    std::atomic<pid_t> thread{0};
    siginfo_t held;
    volatile sig_atomic_t holding;
};
constexpr int unblocked_slots = 64;
unblocked_copy unblocked[unblocked_slots];
std::atomic<int> unblocked_count{0};

pid_t this_thread() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

unblocked_copy *unblocked_copy_here() {
    if (unblocked_count.load() == 0)
        return nullptr;
    const pid_t self = this_thread();
    for (unblocked_copy &copy : unblocked)
        if (copy.thread.load() == self)
            return &copy;
    return nullptr;
}

bool installed = false;
struct sigaction replaced {};
// A one-shot previous handler (SA_RESETHAND) has had its call: the kernel
// would have set the default action for every SIGBUS after it.
std::atomic<bool> one_shot_spent{false};

// The signal once more, with its own information: to this thread when it
// was sent to a thread (tgkill, raise), else to the process. The kernel
// takes a code of 0 or more (kill's, tgkill's, a fault's) with its
// information only from the main thread: from another the signal goes
// again as kill or tgkill sends it, from this process.
void send_again(int signal, const siginfo_t &info) {
    siginfo_t copy = info;
    const pid_t process = getpid();
    if (info.si_code == SI_TKILL) {
        if (syscall(SYS_rt_tgsigqueueinfo, process, this_thread(), signal, &copy) != 0)
            syscall(SYS_tgkill, process, this_thread(), signal);
    } else if (syscall(SYS_rt_sigqueueinfo, process, signal, &copy) != 0) {
        kill(process, signal);
    }
}

// The default action, as the kernel takes it: SIGBUS ends the process. The
// signal sent again arrives as soon as the handler returns, before a fault
// comes again.
void take_default(int signal, const siginfo_t &info) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    send_again(signal, info);
}

// Every SIGBUS the guard does not take, as the action before it would have
// had it. The kernel has already applied that action's mask, its
// SA_NODEFER and its stack to this handler (install copies them), which
// leaves its handler or its disposition to be called or taken here. A
// fault (si_code > 0) with SIGBUS ignored still ends the process, as the
// kernel ends it; SA_SIGINFO means nothing beside SIG_DFL or SIG_IGN.
void pass_on(int signal, siginfo_t *info, void *context) {
    const struct sigaction &before = replaced;
    const bool kernel_raised = info->si_code > 0;
    if (before.sa_handler == SIG_IGN && !kernel_raised)
        return;
    if (before.sa_handler == SIG_DFL || before.sa_handler == SIG_IGN ||
        ((static_cast<unsigned>(before.sa_flags) & SA_RESETHAND) != 0 &&
         one_shot_spent.exchange(true))) {
        take_default(signal, *info);
        return;
    }
    if ((before.sa_flags & SA_SIGINFO) != 0)
        before.sa_sigaction(signal, info, context);
    else
        before.sa_handler(signal);
}

// A fault the kernel raised (si_code > 0: a signal someone sent has 0 or
// less) for an address of the mapping.
bool fault_in_mapping(const siginfo_t &info) {
    if (info.si_code <= 0)
        return false;
    const auto address = reinterpret_cast<uintptr_t>(info.si_addr);
    return address >= guarded_from.load() && address < guarded_to.load();
}

// The jump leaves the mask as the handler has it; the copy that lands puts
// the one it ran with back.
void on_bus_error(int signal, siginfo_t *info, void *context) {
    if (fault_in_mapping(*info)) {
        sigjmp_buf *target = landing;
        if (target != nullptr)
            siglongjmp(*target, 1);
    }
    if (unblocked_copy *copy = unblocked_copy_here()) {
        if (info->si_code > 0) {
            struct sigaction fallback {};
            fallback.sa_handler = SIG_DFL;
            sigaction(signal, &fallback, nullptr);
            return;
        }
        // One SIGBUS pending at a time, as the kernel keeps it.
        if (copy->holding == 0) {
            copy->held = *info;
            copy->holding = 1;
        }
        return;
    }
    pass_on(signal, info, context);
}

// The handler runs as the action it replaces would: on the alternate stack
// when that asked for it, with its mask, SA_NODEFER and SA_RESTART.
void install() {
    if (installed)
        return;
    struct sigaction before {};
    if (sigaction(SIGBUS, nullptr, &before) != 0)
        return;
    struct sigaction ours {};
    ours.sa_sigaction = on_bus_error;
    ours.sa_mask = before.sa_mask;
    ours.sa_flags = SA_SIGINFO | (before.sa_flags & (SA_ONSTACK | SA_NODEFER | SA_RESTART));
    installed = sigaction(SIGBUS, &ours, &replaced) == 0;
}

// Unloading the library takes its handler away, and gives back the one it
// replaced (the default after a one-shot handler's call), unless another
// came after it.
__attribute__((destructor)) void uninstall() {
    struct sigaction current {};
    if (!installed || sigaction(SIGBUS, nullptr, &current) != 0 ||
        (current.sa_flags & SA_SIGINFO) == 0 || current.sa_sigaction != on_bus_error)
        return;
    if (one_shot_spent.load()) {
        replaced.sa_handler = SIG_DFL;
        replaced.sa_flags = 0;
    }
    sigaction(SIGBUS, &replaced, nullptr);
}

// A slot for this thread's unblocked copy; others' copies are brief.
unblocked_copy &claim_slot() {
    const pid_t self = this_thread();
    for (;;) {
        for (unblocked_copy &copy : unblocked) {
            pid_t free = 0;
            if (copy.thread.compare_exchange_strong(free, self)) {
                copy.holding = 0;
                return copy;
            }
        }
        sched_yield();
    }
}

bool copy_landing_here(void (*copy)(void *context), void *context, const sigset_t &mask) {
    sigjmp_buf here;
    if (sigsetjmp(here, 0) != 0) {
        landing = nullptr;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        pthread_sigmask(SIG_SETMASK, &mask, nullptr);
        return false;
    }
    landing = &here;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copy(context);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    landing = nullptr;
    return true;
}

// The copy on a thread that blocks SIGBUS: registered before SIGBUS is
// unblocked and until the host's mask is back, so that no SIGBUS reaches
// the host's action meanwhile.
bool copy_unblocked(void (*copy)(void *context), void *context, const sigset_t &host_mask) {
    unblocked_copy &slot = claim_slot();
    unblocked_count.fetch_add(1);
    sigset_t open = host_mask;
    sigdelset(&open, SIGBUS);
    pthread_sigmask(SIG_SETMASK, &open, nullptr);
    const bool copied = copy_landing_here(copy, context, open);
    pthread_sigmask(SIG_SETMASK, &host_mask, nullptr);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (slot.holding != 0)
        send_again(SIGBUS, slot.held);
    unblocked_count.fetch_sub(1);
    slot.thread.store(0);
    return copied;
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

// One system call a copy, to learn the thread's mask: SIGBUS blocked
// there would turn the copy's fault into the end of the process.
bool run_guarded(void (*copy)(void *context), void *context) {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    if (sigismember(&mask, SIGBUS) == 1)
        return copy_unblocked(copy, context, mask);
    return copy_landing_here(copy, context, mask);
}

} // namespace razaziz::file_device
