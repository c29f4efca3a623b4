// Threads for the tests on both toolchains: the Windows one has no
// std::thread, so there they are the system's own.
#pragma once

#include <functional>

// Runs body(0) to body(n - 1), each on a thread of its own, and returns when
// all are done. Every thread is running before any of them starts its body,
// so that their first calls meet.
void run_together(int n, const std::function<void(int)> &body);
