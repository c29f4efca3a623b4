// The trace: one event per driver call, exactly as the call went.
#include "sim_calls.h"

namespace simtest {
namespace {

using trace_test = sim_test;

// The device has 256 bytes. Offset 257 is refused, so the read starts at 250 and moves on to 254,
// where only 2 of the 4 bytes written fit.
TEST_F(trace_test, records_every_driver_call_as_it_went) {
    const intptr_t handle = open_sram();
    get_size(handle);
    set_offset(handle, 250);
    set_offset(handle, 257);
    std::vector<uint8_t> four(4);
    read(handle, four);
    write(handle, {1, 2, 3, 4});
    int ok = 0;
    inventory(handle, &ok);
    EXPECT_EQ(rb24sim_driver_open("\\\\.\\OTHER"), -1);
    EXPECT_EQ(rb24sim_driver_close(handle), 1);
    // On a closed handle the events still tell the length asked for, but their offset is 0 because
    // no position exists.
    read(handle, four);
    write(handle, {9});
    EXPECT_EQ(rb24sim_driver_close(handle), 0);

    const std::vector<rb24sim_event> expected = {
        event(RB24SIM_OPEN, 0, 0, 0, 1),
        event(RB24SIM_GET_SIZE, 0, 0, 0, 1),
        event(RB24SIM_SET_OFFSET, 250, 0, 0, 1),
        event(RB24SIM_SET_OFFSET, 257, 0, 0, 1), // refused by status, yet the call succeeded
        event(RB24SIM_READ, 250, 4, 4, 1),
        event(RB24SIM_WRITE, 254, 4, 2, 1),
        event(RB24SIM_GET_INVENTORY, 0, 0, 0, 1),
        event(RB24SIM_OPEN, 0, 0, 0, 0),
        event(RB24SIM_CLOSE, 0, 0, 0, 1),
        event(RB24SIM_READ, 0, 4, 0, 0),
        event(RB24SIM_WRITE, 0, 1, 0, 0),
        event(RB24SIM_CLOSE, 0, 0, 0, 0),
    };
    EXPECT_EQ(trace(), expected);
}

// Each fault hits the next call of its request. The short read moves 3 of 8 bytes, so the failing
// write starts at 3. An injected status changes only the reply word, so that call is still traced
// as ok.
TEST_F(trace_test, faulted_calls_are_traced_with_what_they_did) {
    const intptr_t handle = open_sram();
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_SHORT, 3);
    rb24sim_inject(RB24SIM_WRITE, 1, RB24SIM_FAIL, 0);
    rb24sim_inject(RB24SIM_SET_OFFSET, 1, RB24SIM_STATUS, 5);
    rb24sim_inject(RB24SIM_OPEN, 1, RB24SIM_FAIL, 0);
    // Drops the event of the first open and leaves the injected faults in place.
    rb24sim_clear_trace();

    std::vector<uint8_t> eight(8);
    read(handle, eight);
    write(handle, {1, 2});
    set_offset(handle, 100);
    open_sram();
    const std::vector<rb24sim_event> expected = {
        event(RB24SIM_READ, 0, 8, 3, 1),
        event(RB24SIM_WRITE, 3, 2, 0, 0),
        event(RB24SIM_SET_OFFSET, 100, 0, 0, 1),
        event(RB24SIM_OPEN, 0, 0, 0, 0),
    };
    EXPECT_EQ(trace(), expected);
    rb24sim_driver_close(handle);
}

TEST_F(trace_test, copies_the_oldest_events_and_counts_them_all) {
    const intptr_t handle = open_sram();
    for (uint32_t offset = 1; offset <= 5; ++offset) {
        set_offset(handle, offset);
    }
    // One open and five offsets. The return value is the number of events recorded, even when
    // fewer or none are copied.
    EXPECT_EQ(rb24sim_trace(nullptr, 0), 6u);

    rb24sim_event out[3] = {};
    rb24sim_event unused = event(99, 99, 99, 99, 99);
    // A marker just behind the two entries the call may fill.
    out[2] = unused;
    EXPECT_EQ(rb24sim_trace(out, 2), 6u);
    EXPECT_EQ(out[0], event(RB24SIM_OPEN, 0, 0, 0, 1));
    EXPECT_EQ(out[1], event(RB24SIM_SET_OFFSET, 1, 0, 0, 1));
    EXPECT_EQ(out[2], unused) << "nothing copied past max";

    rb24sim_clear_trace();
    EXPECT_EQ(rb24sim_trace(out, 3), 0u);
    EXPECT_EQ(out[2], unused);
    rb24sim_driver_close(handle);
}

// The handle-free calls that set up or inspect the simulator must stay out of the trace, or tests
// could not compare it with the exact list of requests.
TEST_F(trace_test, backdoor_and_control_calls_are_not_traced) {
    const uint8_t byte = 1;
    rb24sim_poke(0, &byte, 1);
    peek(0, 1);
    rb24sim_stick(1, 2);
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_FAIL, 0);
    rb24sim_clear_faults();
    rb24sim_set_exclusive(0);
    rb24sim_open_handles();
    EXPECT_EQ(rb24sim_trace(nullptr, 0), 0u);
}

TEST_F(trace_test, keeps_the_first_million_events_and_counts_the_rest) {
    const intptr_t handle = open_sram();
    const size_t total = 1000000 + 5;
    // The open is event 0, so the call with number i becomes event i. The loop ends at total - 1,
    // which makes total events in all.
    for (size_t i = 1; i < total; ++i) {
        set_offset(handle, static_cast<uint32_t>(i % 1000));
    }
    std::vector<rb24sim_event> out(total);
    ASSERT_EQ(rb24sim_trace(out.data(), out.size()), total);
    // The last event kept, with offset 999.
    EXPECT_EQ(out[999999], event(RB24SIM_SET_OFFSET, 999999 % 1000, 0, 0, 1));
    // The vector started as zeros and the copy left this entry alone, though the return value
    // counts it.
    EXPECT_EQ(out[1000000], event(0, 0, 0, 0, 0)) << "the events past the first million are gone";
    rb24sim_driver_close(handle);
    // The close is counted too, although it is not kept.
    EXPECT_EQ(rb24sim_trace(nullptr, 0), total + 1);
}

} // namespace
} // namespace simtest
