// Stuck bytes: device bytes that ignore writes and read as a fixed value.
#include "sim_calls.h"

namespace simtest {
namespace {

using stuck_test = sim_test;

// Both stuck values differ from the 0x11 written around them, so a byte that took the write would
// show.
TEST_F(stuck_test, writes_pass_over_stuck_bytes_and_reads_see_their_value) {
    rb24sim_stick(5, 0xAA);
    rb24sim_stick(9, 0x00);
    const intptr_t handle = open_sram();

    const moved wrote = write(handle, std::vector<uint8_t>(12, 0x11));
    EXPECT_EQ(wrote.ok, 1);
    EXPECT_EQ(wrote.count, 12u) << "stuck bytes count as written";

    std::vector<uint8_t> expected(12, 0x11);
    expected[5] = 0xAA;
    expected[9] = 0x00;
    std::vector<uint8_t> got(12);
    ASSERT_EQ(set_offset(handle, 0).value, rb24::offset_taken);
    EXPECT_EQ(read(handle, got).count, 12u);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(peek(0, 12), expected) << "peek shows what a read would";

    // The stored byte under byte 5 never took the write.
    rb24sim_clear_faults();
    // With the faults cleared the stored bytes come to light. They are the zeros of a fresh
    // device, neither the 0x11 written nor the 0xAA that was read.
    EXPECT_EQ(peek(5, 1), std::vector<uint8_t>{0x00});
    EXPECT_EQ(peek(9, 1), std::vector<uint8_t>{0x00});
    rb24sim_driver_close(handle);
}

// Unlike a driver write, a poke reaches the stored byte. The stuck value covers it until the
// faults are cleared.
TEST_F(stuck_test, poke_changes_the_byte_under_a_stuck_one) {
    rb24sim_stick(3, 0x7E);
    const uint8_t value = 0x42;
    rb24sim_poke(3, &value, 1);
    EXPECT_EQ(peek(3, 1), std::vector<uint8_t>{0x7E});
    rb24sim_clear_faults();
    EXPECT_EQ(peek(3, 1), std::vector<uint8_t>{0x42});
}

TEST_F(stuck_test, sticking_again_changes_the_value_and_outside_the_device_is_ignored) {
    rb24sim_stick(0, 0x01);
    rb24sim_stick(0, 0x02);
    // 256 is the first offset past the end, and the next call uses the largest a uint32_t can
    // hold.
    rb24sim_stick(sim_test::device_size, 0x03);
    rb24sim_stick(0xFFFFFFFFu, 0x04);
    EXPECT_EQ(peek(0, 1), std::vector<uint8_t>{0x02});
    // Starts at 255, so one byte lies inside the device and two beyond it. Those two read as 0,
    // not as the ignored 0x03 or the 0xEE that peek fills in beforehand.
    const std::vector<uint8_t> tail = peek(sim_test::device_size - 1, 3);
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x00, 0x00, 0x00}));
}

} // namespace
} // namespace simtest
