// The shipped library on a mapped device file inside host programs that
// set up SIGBUS their own way: a handler of their own before or after the
// first mapped transfer, SA_SIGINFO with SIG_DFL or SIG_IGN, a one-shot
// handler, a handler on the alternate stack, SIGBUS blocked in threads or
// in the whole process, SIGBUS sent at the mapping, a bus error in the
// host's own mapping. Each row runs in a child process: several threads
// meet faulting transfers there, which must give their failure values,
// and then the host does with SIGBUS what it would do without the library,
// whose outcome (the child's exit or the signal that ended it, what the
// host's handler saw) must be the one it would have without the library.
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "file_device_case.h"
#include "library.h"
#include "threads.h"

namespace file_device_test {
namespace {

constexpr int thread_count = 4;
constexpr int rounds = 20;
constexpr uint32_t device_size = 256 * 1024;
// The file is cut to a length that is not a whole number of pages: the
// rest of the page that holds the new end takes no fault.
constexpr uint32_t cut_size = 128 * 1024 + 100;
constexpr uint32_t in_last_page = cut_size + 200;
constexpr uint32_t past_last_page = 160 * 1024;
constexpr int queued_signals = 200;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UNDER_THREAD_SANITIZER
#endif
#endif

// What the child saw, in memory shared with the parent.
struct record {
    std::atomic<int> misses;          // library calls that did not give what they should
    std::atomic<int> handler_calls;   // calls of the host's handler
    std::atomic<int> on_alt_stack;    // of them, on the thread's alternate stack
    std::atomic<int> taken_by_wait;   // SIGBUS taken by sigtimedwait
    std::atomic<int> still_blocked;   // threads whose mask blocks SIGBUS after their calls
    std::atomic<int> host_recoveries; // host faults its own handler jumped out of
};

record *seen = nullptr;
const razaziz_api *sram = nullptr;
struct sigaction host_replaced {};
thread_local sigjmp_buf *host_landing = nullptr;
thread_local char *alt_stack = nullptr;
constexpr size_t alt_stack_size = 64 * 1024;

// The host's handlers.
void counting(int) {
    seen->handler_calls.fetch_add(1);
}

void counting_info(int, siginfo_t *, void *) {
    seen->handler_calls.fetch_add(1);
}

void checking_stack(int) {
    char here = 0;
    seen->handler_calls.fetch_add(1);
    if (alt_stack != nullptr && &here >= alt_stack && &here < alt_stack + alt_stack_size)
        seen->on_alt_stack.fetch_add(1);
}

// A host that guards its own mapping with a handler of its own.
void host_guard(int, siginfo_t *, void *) {
    seen->handler_calls.fetch_add(1);
    if (host_landing != nullptr)
        siglongjmp(*host_landing, 1);
}

// A host installed after the library that takes its own raise and passes
// every other SIGBUS to the action it replaced, as chaining hosts do.
void chaining(int signal, siginfo_t *info, void *context) {
    if (info->si_code == SI_TKILL) {
        seen->handler_calls.fetch_add(1);
        return;
    }
    if ((host_replaced.sa_flags & SA_SIGINFO) != 0)
        host_replaced.sa_sigaction(signal, info, context);
}

void install(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

void install_info(void (*handler)(int, siginfo_t *, void *), int flags,
                  struct sigaction *replaced = nullptr) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO | flags;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, replaced);
}

// SA_SIGINFO beside SIG_DFL or SIG_IGN: the flag says nothing then.
void install_siginfo_disposition(void (*disposition)(int)) {
    struct sigaction action {};
    action.sa_handler = disposition;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

// SIGBUS at its default: the kernel's, where a sanitizer had put its own.
void at_default() {
    install(SIG_DFL, 0);
}

void block_bus() {
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    pthread_sigmask(SIG_BLOCK, &bus, nullptr);
}

bool bus_blocked() {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, SIGBUS) == 1;
}

// A pending SIGBUS taken as a host that blocks it takes it.
void take_pending() {
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    const timespec now{0, 0};
    if (sigtimedwait(&bus, nullptr, &now) == SIGBUS)
        seen->taken_by_wait.fetch_add(1);
}

thread_local stack_t stack_before{};

void on_alternate_stack() {
    alt_stack = static_cast<char *>(std::malloc(alt_stack_size));
    stack_t stack{};
    stack.ss_sp = alt_stack;
    stack.ss_size = alt_stack_size;
    sigaltstack(&stack, &stack_before);
}

// The stack the thread had before, which a sanitizer may free at the
// thread's end.
void off_alternate_stack() {
    sigaltstack(&stack_before, nullptr);
    std::free(alt_stack);
    alt_stack = nullptr;
}

// The host's own mapping of a file it cuts: its load faults.
void host_fault(const std::string &folder, int thread) {
    const std::string path = folder + "/own" + std::to_string(thread);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ftruncate(fd, 8192) != 0)
        return;
    auto *own = static_cast<volatile uint8_t *>(
        mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (ftruncate(fd, 0) != 0 || own == MAP_FAILED)
        return;
    sigjmp_buf here;
    if (sigsetjmp(here, 1) == 0) {
        host_landing = &here;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        static_cast<void>(own[4096]);
    } else {
        seen->host_recoveries.fetch_add(1);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    host_landing = nullptr;
    munmap(const_cast<uint8_t *>(own), 8192);
    close(fd);
}

// The faulting transfers of one thread: past the cut, in the rest of the
// last page, and below the cut, which goes on working.
void transfers(int thread) {
    const bytes data(16, static_cast<uint8_t>(0xA0 + thread));
    bytes back(16);
    const auto below = static_cast<uint32_t>(thread) * 4096;
    for (int round = 0; round < rounds; ++round) {
        const int misses = (sram->vem_sram_write(past_last_page, data.data(), 16) != 0) +
                           (sram->vem_sram_read(past_last_page, back.data(), 16) != 0) +
                           (sram->vem_sram_write(in_last_page, data.data(), 16) != 0) +
                           (sram->vem_sram_read(in_last_page, back.data(), 16) != 0) +
                           (sram->vem_sram_writeword(in_last_page + 2, 1) != RAZAZIZ_FAILED_BYTE) +
                           (sram->vem_sram_write(below, data.data(), 16) != 16) +
                           (sram->vem_sram_read(below, back.data(), 16) != 16 || back != data);
        seen->misses.fetch_add(misses);
    }
}

enum class ending { exits, dies_of_sigbus };

// A host's signal setup and what it does with SIGBUS after its calls.
struct setup {
    const char *what;
    void (*before_first_transfer)();
    void (*after_first_transfer)();
    void (*in_each_thread)(const std::string &folder, int thread); // before its transfers
    void (*after_transfers)(const std::string &folder, int thread);
    void (*at_the_end)(const std::string &folder); // on the main thread, after the threads
    ending end;
    int handler_calls;
    int on_alt_stack;
    int taken_by_wait;
    int still_blocked;
    int host_recoveries;
};

void PrintTo(const setup &s, std::ostream *os) {
    *os << s.what;
}

void nothing() {}
void nothing_in(const std::string &, int) {}
void nothing_in(const std::string &) {}
void raise_bus_in(const std::string &, int) {
    raise(SIGBUS);
}
void raise_twice(const std::string &) {
    raise(SIGBUS);
    raise(SIGBUS);
}

// The rows: setup -> what the host sees. In every row each thread's
// faulting transfers give their failure values and the ones below the cut
// succeed.
const setup setups[] = {
    {"SIG_DFL: a raised SIGBUS ends the process", at_default, nothing, nothing_in, raise_bus_in,
     nothing_in, ending::dies_of_sigbus, 0, 0, 0, 0, 0},
    {"handler before the first transfer gets each raise", [] { install(counting, 0); }, nothing,
     nothing_in, raise_bus_in, nothing_in, ending::exits, thread_count, 0, 0, 0, 0},
    {"chaining handler after the first transfer gets each raise", nothing,
     [] { install_info(chaining, 0, &host_replaced); }, nothing_in, raise_bus_in, nothing_in,
     ending::exits, thread_count, 0, 0, 0, 0},
    {"SA_SIGINFO with SIG_DFL: a raise ends the process of SIGBUS",
     [] { install_siginfo_disposition(SIG_DFL); }, nothing, nothing_in, raise_bus_in, nothing_in,
     ending::dies_of_sigbus, 0, 0, 0, 0, 0},
    {"SA_SIGINFO with SIG_IGN: raises are ignored", [] { install_siginfo_disposition(SIG_IGN); },
     nothing, nothing_in, raise_bus_in, nothing_in, ending::exits, 0, 0, 0, 0, 0},
    {"SA_RESETHAND: one call, then the default ends the process",
     [] { install_info(counting_info, static_cast<int>(SA_RESETHAND)); }, nothing, nothing_in,
     nothing_in, raise_twice, ending::dies_of_sigbus, 1, 0, 0, 0, 0},
    {"SA_ONSTACK: the handler runs on each thread's alternate stack",
     [] { install(checking_stack, SA_ONSTACK); }, nothing,
     [](const std::string &, int) { on_alternate_stack(); },
     [](const std::string &, int) {
         raise(SIGBUS);
         off_alternate_stack();
     },
     nothing_in, ending::exits, thread_count, thread_count, 0, 0, 0},
    {"SIGBUS blocked in threads: one sent to each waits for sigtimedwait",
     [] { install(counting, 0); }, nothing,
     [](const std::string &, int) {
         block_bus();
         pthread_kill(pthread_self(), SIGBUS);
     },
     [](const std::string &, int) {
         seen->still_blocked.fetch_add(bus_blocked());
         take_pending();
     },
     nothing_in, ending::exits, 0, 0, thread_count, thread_count, 0},
    {"SIGBUS blocked in the main thread and all: a queued one waits for sigtimedwait",
     [] {
         install(counting, 0);
         block_bus();
         sigqueue(getpid(), SIGBUS, sigval{42});
     },
     nothing, nothing_in,
     [](const std::string &, int) { seen->still_blocked.fetch_add(bus_blocked()); },
     [](const std::string &) {
         transfers(thread_count);
         take_pending();
     },
     ending::exits, 0, 0, 1, thread_count, 0},
    {"host's own mapping, own handler: its faults reach it", [] { install_info(host_guard, 0); },
     nothing, nothing_in, host_fault, nothing_in, ending::exits, thread_count, 0, 0, 0,
     thread_count},
    {"host's own mapping, SIG_DFL: its fault ends the process", at_default, nothing, nothing_in,
     nothing_in, [](const std::string &folder) { host_fault(folder, 0); }, ending::dies_of_sigbus,
     0, 0, 0, 0, 0},
};

struct outcome {
    bool exited;
    int code; // the exit status, or the signal that ended the child
};

template <typename Child> outcome in_child(Child child) {
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return {true, -1};
    if (WIFSIGNALED(status))
        return {false, WTERMSIG(status)};
    return {true, WEXITSTATUS(status)};
}

class host_signals : public file_device_case {
  protected:
    void SetUp() override {
        file_device_case::SetUp();
        void *shared = mmap(nullptr, sizeof(record), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(shared, MAP_FAILED);
        seen = new (shared) record{};
        path_ = make_file("device", bytes(device_size));
    }
    void TearDown() override {
        munmap(seen, sizeof(record));
        seen = nullptr;
        file_device_case::TearDown();
    }

    // In the child: the library configured on the mapped file, which is
    // then cut while held.
    bool configure_and_cut() {
        setenv("RAZAZIZ_DEVICE", path_.c_str(), 1);
        setenv("RAZAZIZ_DEVICE_OPTIONS", "map", 1);
        sram = &load_razaziz();
        return sram->vem_sram_access(SRAM_MODE_DIRECT) == 0 &&
               truncate(path_.c_str(), cut_size) == 0;
    }

    // The first mapped address of the device file in this process.
    uintptr_t mapping_of_device() const {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.size() > path_.size() &&
                line.compare(line.size() - path_.size(), path_.size(), path_) == 0)
                return static_cast<uintptr_t>(std::stoull(line, nullptr, 16));
        return 0;
    }

    std::string path_;
};

class each_setup : public host_signals, public ::testing::WithParamInterface<setup> {};

TEST_P(each_setup, keeps_the_hosts_outcome_and_fails_the_transfers) {
    const setup &s = GetParam();
    const std::string folder = this->folder();
    const outcome got = in_child([&] {
        s.before_first_transfer();
        if (!configure_and_cut())
            return 2;
        const bytes first(16, 1);
        if (sram->vem_sram_write(0, first.data(), 16) != 16)
            return 3;
        s.after_first_transfer();
        run_together(thread_count, [&](int thread) {
            s.in_each_thread(folder, thread);
            transfers(thread);
            s.after_transfers(folder, thread);
        });
        s.at_the_end(folder);
        return 0;
    });
    if (s.end == ending::exits)
        EXPECT_TRUE(got.exited && got.code == 0)
            << (got.exited ? "exit status " : "ended by signal ") << got.code;
    else
        EXPECT_TRUE(!got.exited && got.code == SIGBUS)
            << (got.exited ? "exit status " : "ended by signal ") << got.code;
    EXPECT_EQ(seen->misses.load(), 0) << "library calls that did not give their result";
    EXPECT_EQ(seen->handler_calls.load(), s.handler_calls);
    EXPECT_EQ(seen->on_alt_stack.load(), s.on_alt_stack);
    EXPECT_EQ(seen->taken_by_wait.load(), s.taken_by_wait);
    EXPECT_EQ(seen->still_blocked.load(), s.still_blocked);
    EXPECT_EQ(seen->host_recoveries.load(), s.host_recoveries);
}

INSTANTIATE_TEST_SUITE_P(Setups, each_setup, ::testing::ValuesIn(setups), by_what());

// SIGBUS sent at the mapping (SI_QUEUE, an address of the mapping) to a
// thread doing 64 KiB mapped writes that do not fault: the host's handler
// gets every one, and every write succeeds.
TEST_F(host_signals, signals_sent_at_the_mapping_reach_the_host) {
#ifdef UNDER_THREAD_SANITIZER
    GTEST_SKIP() << "ThreadSanitizer runs a SIGBUS handler at once, as for a fault, even inside "
                    "its own runtime, where the handler's atomic counter then waits forever";
#endif
    const outcome got = in_child([&] {
        install_info(counting_info, 0);
        if (!configure_and_cut())
            return 2;
        const uintptr_t mapping = mapping_of_device();
        if (mapping == 0)
            return 3;
        std::atomic<pid_t> writer{0};
        std::atomic<bool> done{false};
        std::thread writing([&] {
            writer = static_cast<pid_t>(syscall(SYS_gettid));
            const bytes data(64 * 1024, 0x5A);
            while (!done.load())
                seen->misses.fetch_add(sram->vem_sram_write(0, data.data(), 64 * 1024) !=
                                       64 * 1024);
        });
        while (writer.load() == 0) {
        }
        for (int sent = 0; sent < queued_signals; ++sent) {
            siginfo_t info{};
            info.si_signo = SIGBUS;
            info.si_code = SI_QUEUE;
            info.si_addr =
                reinterpret_cast<void *>(mapping + 4096u * static_cast<unsigned>(sent % 16));
            syscall(SYS_rt_tgsigqueueinfo, getpid(), writer.load(), SIGBUS, &info);
            // The next one only once the handler had this one: two pending
            // at once would be one.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (seen->handler_calls.load() <= sent &&
                   std::chrono::steady_clock::now() < deadline)
                usleep(10);
        }
        done = true;
        writing.join();
        return 0;
    });
    EXPECT_TRUE(got.exited && got.code == 0) << got.code;
    EXPECT_EQ(seen->handler_calls.load(), queued_signals);
    EXPECT_EQ(seen->misses.load(), 0) << "writes that failed without a fault";
}

} // namespace
} // namespace file_device_test
