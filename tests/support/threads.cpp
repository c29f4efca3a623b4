/*
 * Starts n threads, holds them at a common line and lets them go at once. Each thread counts
 * itself in ready and spins on go; the caller spins until the count is n, then sets go and waits
 * for all to end.
 */
#include "threads.h"

#include <atomic>
#include <cstdlib>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <thread>
#endif

namespace {

struct start_line {
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
};

struct job {
    const std::function<void(int)> *body;
    int index;
    start_line *line;
};

void run_job(job &j) {
    j.line->ready.fetch_add(1);
    // Spinning rather than sleeping keeps the threads close together when go changes.
    while (!j.line->go.load(std::memory_order_acquire)) {
    }
    (*j.body)(j.index);
}

#ifdef _WIN32
DWORD WINAPI thread_main(LPVOID argument) {
    run_job(*static_cast<job *>(argument));
    return 0;
}
#endif

} // namespace

void run_together(int n, const std::function<void(int)> &body) {
    start_line line;
    // Filled completely before any thread starts: threads keep pointers into it, which growth
    // would invalidate.
    std::vector<job> jobs;
    for (int i = 0; i < n; ++i)
        jobs.push_back(job{&body, i, &line});
#ifdef _WIN32
    std::vector<HANDLE> threads;
    for (job &j : jobs) {
        const HANDLE thread = CreateThread(nullptr, 0, thread_main, &j, 0, nullptr);
        if (thread == nullptr)
            std::abort(); // no thread: the start line would wait for ever
        threads.push_back(thread);
    }
#else
    std::vector<std::thread> threads;
    for (job &j : jobs)
        threads.emplace_back(run_job, std::ref(j));
#endif
    while (line.ready.load() != n) {
    }
    line.go.store(true, std::memory_order_release);
#ifdef _WIN32
    // One such wait takes at most 64 handles, which bounds n here.
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE thread : threads)
        CloseHandle(thread);
#else
    for (std::thread &thread : threads)
        thread.join();
#endif
}
