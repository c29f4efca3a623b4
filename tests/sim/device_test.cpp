// Attaching, replacing and detaching devices, and the backdoor to their bytes.
#include <cstddef>

#include "sim_calls.h"

namespace simtest {
namespace {

using device_test = sim_test;

// Sets up one piece of each kind of state, replaces the device, then checks which pieces went with
// it. Handles, bytes, the stuck byte, the pending fault and the trace all go; the exclusive flag
// is the one that survives.
TEST_F(device_test, attach_replaces_the_device_and_starts_it_fresh) {
    const intptr_t old_handle = open_sram();
    rb24sim_poke(0, counting_bytes(8, 1).data(), 8);
    rb24sim_stick(1, 0x99);
    // Armed for the next open and left unused, so it would make the open after the attach return
    // -1 if it outlived the old device.
    rb24sim_inject(RB24SIM_OPEN, 1, RB24SIM_FAIL, 0);
    rb24sim_set_exclusive(1);

    ASSERT_EQ(rb24sim_attach(64), 0);
    EXPECT_EQ(rb24sim_open_handles(), 0u);
    EXPECT_EQ(rb24sim_trace(nullptr, 0), 0u);
    EXPECT_EQ(peek(0, 8), std::vector<uint8_t>(8, 0)) << "all zero, nothing stuck";
    EXPECT_EQ(get_size(old_handle).ok, 0) << "handles on the old device are dead";
    EXPECT_EQ(rb24sim_driver_close(old_handle), 1) << "a dead handle is given back";
    EXPECT_EQ(rb24sim_driver_close(old_handle), 0) << "once";

    const intptr_t handle = open_sram();
    EXPECT_GT(handle, 0) << "the pending open fault went with the old device";
    EXPECT_NE(handle, old_handle) << "handle numbers are not reused";
    EXPECT_EQ(get_size(handle).value, 64u);
    EXPECT_EQ(open_sram(), -1) << "the exclusive flag stays";
    // An attach does not reset this flag, so the test puts it back itself.
    rb24sim_set_exclusive(0);
    rb24sim_driver_close(handle);
}

// Without a device, calls fail or do nothing, yet driver requests are still traced. The open made
// before the detach is missing from the expected trace, so detaching empties it; peek, poke and
// stick add no events.
TEST_F(device_test, detach_leaves_no_device) {
    const intptr_t handle = open_sram();
    rb24sim_poke(0, counting_bytes(4, 1).data(), 4);
    rb24sim_detach();

    EXPECT_EQ(rb24sim_open_handles(), 0u);
    EXPECT_EQ(open_sram(), -1);
    std::vector<uint8_t> four(4);
    EXPECT_EQ(read(handle, four).ok, 0);
    EXPECT_EQ(peek(0, 4), std::vector<uint8_t>(4, 0));
    const uint8_t byte = 5;
    rb24sim_poke(0, &byte, 1); // nowhere to go, and harmless
    rb24sim_stick(0, 1);
    EXPECT_EQ(trace(), (std::vector<rb24sim_event>{event(RB24SIM_OPEN, 0, 0, 0, 0),
                                                   event(RB24SIM_READ, 0, 4, 0, 0)}));
}

// An offset equal to the size is accepted and the first one beyond it is refused, here 0 and 1.
// Transfers at the end succeed with a count of 0; they are not errors.
TEST_F(device_test, a_device_of_size_zero_has_nothing_to_move) {
    ASSERT_EQ(rb24sim_attach(0), 0);
    const intptr_t handle = open_sram();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(get_size(handle).value, 0u);
    EXPECT_EQ(set_offset(handle, 0).value, rb24::offset_taken);
    EXPECT_EQ(set_offset(handle, 1).value, rb24::offset_refused);
    std::vector<uint8_t> four(4);
    const moved got = read(handle, four);
    EXPECT_EQ(got.ok, 1);
    EXPECT_EQ(got.count, 0u);
    EXPECT_EQ(write(handle, four).count, 0u);
    EXPECT_EQ(peek(0, 2), std::vector<uint8_t>(2, 0));
    rb24sim_driver_close(handle);
}

// Both a missing file and a null path must leave the open handle, the size and the bytes
// untouched.
TEST_F(device_test, a_failed_attach_leaves_the_device_as_it_was) {
    const intptr_t handle = open_sram();
    rb24sim_poke(0, counting_bytes(4, 1).data(), 4);
    EXPECT_EQ(rb24sim_attach_image("/nonexistent/rb24sim.img"), -1);
    EXPECT_EQ(rb24sim_attach_image(nullptr), -1);
    EXPECT_EQ(rb24sim_open_handles(), 1u);
    EXPECT_EQ(get_size(handle).value, sim_test::device_size);
    EXPECT_EQ(peek(0, 4), counting_bytes(4, 1));
    rb24sim_driver_close(handle);
}

// On the 256-byte device, offset 250 with length 10 leaves 256 - 250 = 6 bytes inside; an offset
// of 256 or more leaves none.
struct clamp_case {
    uint32_t offset;
    uint32_t length;
    uint32_t inside; // bytes that exist on the device
};

class backdoor_test : public sim_test, public ::testing::WithParamInterface<clamp_case> {};

TEST_P(backdoor_test, peek_and_poke_stay_inside_the_device) {
    const clamp_case c = GetParam();
    const std::vector<uint8_t> bytes = counting_bytes(c.length, 1);
    rb24sim_poke(c.offset, bytes.data(), c.length);

    std::vector<uint8_t> expected(c.length, 0);
    std::copy_n(bytes.begin(), c.inside, expected.begin());
    EXPECT_EQ(peek(c.offset, c.length), expected) << "what lies outside reads as zero";

    // Comparing the whole device shows a poke that landed in the wrong place, which reading back
    // the same range could miss. The offset is clamped because an iterator past the end, such as
    // begin + 1000, is invalid even when 0 bytes are copied.
    std::vector<uint8_t> whole(sim_test::device_size, 0);
    std::copy_n(bytes.begin(), c.inside,
                whole.begin() +
                    static_cast<std::ptrdiff_t>(std::min(c.offset, sim_test::device_size)));
    EXPECT_EQ(peek(0, sim_test::device_size), whole);
}

// In 32 bits 0xFFFFFFF0 + 32 wraps to 16, so a bounds check on that sum would take the range for a
// valid one.
INSTANTIATE_TEST_SUITE_P(ranges, backdoor_test,
                         ::testing::Values(clamp_case{0, 16, 16}, clamp_case{250, 6, 6},
                                           clamp_case{250, 10, 6}, clamp_case{256, 4, 0},
                                           clamp_case{1000, 4, 0}, clamp_case{0xFFFFFFF0u, 32, 0},
                                           clamp_case{0, 0, 0}));

TEST_F(device_test, peek_and_poke_without_a_buffer_do_nothing) {
    rb24sim_peek(0, nullptr, 4);
    rb24sim_poke(0, nullptr, 4);
    EXPECT_EQ(peek(0, 4), std::vector<uint8_t>(4, 0));
}

} // namespace
} // namespace simtest
