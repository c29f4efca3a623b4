// GoogleTest's hook for local settings, seen before its own port header in
// the Windows build. mingw-w64 with win32 threads has no std::mutex, which
// GoogleTest's Notification needs; this one waits on a Windows event
// instead (notification.cpp), and the rest of GoogleTest's threading is its
// own Windows code already.
#ifndef RAZAZIZ_GTEST_CUSTOM_PORT_H
#define RAZAZIZ_GTEST_CUSTOM_PORT_H

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS)
#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
  public:
    Notification();
    ~Notification();
    Notification(const Notification &) = delete;
    Notification &operator=(const Notification &) = delete;

    void Notify();
    void WaitForNotification();

  private:
    void *event_; // a manual-reset event; void * keeps <windows.h> out of every test
};

} // namespace internal
} // namespace testing
#endif

#endif
