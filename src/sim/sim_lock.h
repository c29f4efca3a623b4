// The one lock around the simulator's state. The mingw-w64 toolchain with
// win32 threads has no std::mutex, so Windows builds use a critical section.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace rb24sim {

class sim_lock {
  public:
    sim_lock() { InitializeCriticalSection(&section_); }
    ~sim_lock() { DeleteCriticalSection(&section_); }
    sim_lock(const sim_lock &) = delete;
    sim_lock &operator=(const sim_lock &) = delete;

    void lock() { EnterCriticalSection(&section_); }
    void unlock() { LeaveCriticalSection(&section_); }

  private:
    CRITICAL_SECTION section_;
};

} // namespace rb24sim
#else
#include <mutex>

namespace rb24sim {

class sim_lock {
  public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

  private:
    std::mutex mutex_;
};

} // namespace rb24sim
#endif
