// Many threads on one simulator: each call stays whole under the one lock.
#include <thread>

#include "sim_calls.h"

namespace simtest {
namespace {

using threads_test = sim_test;

// Each thread works in a slice of 256 / 8 = 32 bytes that no other thread touches, so any mismatch
// means that calls mixed up positions or data.
TEST_F(threads_test, concurrent_handles_keep_their_own_positions_and_bytes) {
    constexpr uint32_t threads = 8;
    constexpr uint32_t slice = sim_test::device_size / threads;
    constexpr uint32_t rounds = 200;
    // Per round: SET_OFFSET, WRITE, SET_OFFSET, READ.
    constexpr size_t calls_per_thread = 2 + 4 * rounds;

    std::vector<std::thread> workers;
    // Each worker changes only its own element, so no lock is needed. The elements are read after
    // the joins.
    std::vector<int> failures(threads, 0);
    for (uint32_t t = 0; t < threads; ++t) {
        workers.emplace_back([t, &failures] {
            const intptr_t handle = open_sram();
            for (uint32_t round = 0; round < rounds; ++round) {
                // Patterns shift by one each round, so data left from the round before would not
                // match. The sum wraps: thread 7 in round 199 starts at 416, stored as 160.
                const std::vector<uint8_t> pattern =
                    counting_bytes(slice, static_cast<uint8_t>(t * 31 + round));
                std::vector<uint8_t> got(slice);
                const bool ok = set_offset(handle, t * slice).value == rb24::offset_taken &&
                                write(handle, pattern).count == slice &&
                                set_offset(handle, t * slice).value == rb24::offset_taken &&
                                read(handle, got).count == slice && got == pattern;
                failures[t] += ok ? 0 : 1;
            }
            failures[t] += rb24sim_driver_close(handle) == 1 ? 0 : 1;
        });
    }
    // The control side runs at the same time.
    for (int i = 0; i < 1000; ++i) {
        rb24sim_trace(nullptr, 0);
        rb24sim_open_handles();
        peek(0, sim_test::device_size);
    }
    for (std::thread &worker : workers) {
        worker.join();
    }

    EXPECT_EQ(failures, std::vector<int>(threads, 0));
    EXPECT_EQ(rb24sim_open_handles(), 0u);
    EXPECT_EQ(rb24sim_trace(nullptr, 0), threads * calls_per_thread);
    for (uint32_t t = 0; t < threads; ++t) {
        // Each slice must hold the pattern of the last round, 199.
        EXPECT_EQ(peek(t * slice, slice),
                  counting_bytes(slice, static_cast<uint8_t>(t * 31 + rounds - 1)));
    }
}

} // namespace
} // namespace simtest
