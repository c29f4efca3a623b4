// Reads, writes and SET_OFFSET on one device: positions, limits, contents.
#include <cstddef>

#include "sim_calls.h"

namespace simtest {
namespace {

using transfer_test = sim_test;

// Two handles share the bytes but not the position: what the first writes at 100 the second can
// read, after moving there itself.
TEST_F(transfer_test, each_handle_keeps_its_own_position) {
    const intptr_t first = open_sram();
    const intptr_t second = open_sram();
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);

    ASSERT_EQ(set_offset(first, 100).value, rb24::offset_taken);
    EXPECT_EQ(write(first, counting_bytes(8, 1)).count, 8u);
    EXPECT_EQ(write(first, counting_bytes(4, 9)).count, 4u); // continues at 108

    std::vector<uint8_t> got(4);
    EXPECT_EQ(read(second, got).count, 4u); // second still at 0
    EXPECT_EQ(got, std::vector<uint8_t>(4, 0));

    ASSERT_EQ(set_offset(second, 100).value, rb24::offset_taken);
    got.resize(12);
    EXPECT_EQ(read(second, got).count, 12u);
    // The writes of 8 and 4 bytes, counting from 1 and from 9, join into one run from 1 to 12.
    EXPECT_EQ(got, counting_bytes(12, 1));
    EXPECT_EQ(peek(100, 12), counting_bytes(12, 1));

    EXPECT_EQ(rb24sim_driver_close(first), 1);
    EXPECT_EQ(rb24sim_driver_close(second), 1);
}

// A refused offset leaves the position where it was, so position_after is then the 40 the test
// sets beforehand.
struct offset_case {
    uint32_t offset;
    uint32_t status;
    uint32_t position_after; // where the next read starts
};

class set_offset_test : public sim_test, public ::testing::WithParamInterface<offset_case> {};

TEST_P(set_offset_test, takes_offsets_up_to_the_size_and_refuses_beyond) {
    const offset_case c = GetParam();
    const intptr_t handle = open_sram();
    ASSERT_EQ(set_offset(handle, 40).value, rb24::offset_taken);

    const word_reply reply = set_offset(handle, c.offset);
    EXPECT_EQ(reply.ok, 1);
    EXPECT_EQ(reply.returned, 4u);
    EXPECT_EQ(reply.value, c.status);

    rb24sim_clear_trace();
    std::vector<uint8_t> one(1);
    // Done for its event alone, which records the position the read started from. At the very end
    // it moves no byte but is still traced.
    read(handle, one);
    const auto events = trace();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].offset, c.position_after);
    rb24sim_driver_close(handle);
}

// The size itself, 256, is a valid position just behind the last byte; 257 is the first one
// refused. The largest value shows that the comparison does not wrap.
INSTANTIATE_TEST_SUITE_P(
    offsets, set_offset_test,
    ::testing::Values(offset_case{0, rb24::offset_taken, 0},
                      offset_case{17, rb24::offset_taken, 17},
                      offset_case{sim_test::device_size - 1, rb24::offset_taken,
                                  sim_test::device_size - 1},
                      offset_case{sim_test::device_size, rb24::offset_taken, sim_test::device_size},
                      offset_case{sim_test::device_size + 1, rb24::offset_refused, 40},
                      offset_case{0xFFFFFFFFu, rb24::offset_refused, 40}));

// Inside this struct the member moved hides the type of the same name; the test below still uses
// the type.
struct span_case {
    uint32_t start;
    uint32_t asked;
    uint32_t moved;
};

class end_of_device_test : public sim_test, public ::testing::WithParamInterface<span_case> {};

// Running into the end is no failure: ok stays 1 and only the count tells. From 250 with 10 asked,
// 6 bytes move and the position becomes 256.
TEST_P(end_of_device_test, transfers_stop_at_the_end_and_say_how_much_moved) {
    const span_case c = GetParam();
    const intptr_t handle = open_sram();

    ASSERT_EQ(set_offset(handle, c.start).value, rb24::offset_taken);
    const moved wrote = write(handle, counting_bytes(c.asked, 1));
    EXPECT_EQ(wrote.ok, 1);
    EXPECT_EQ(wrote.count, c.moved);
    EXPECT_EQ(peek(c.start, c.moved), counting_bytes(c.moved, 1));

    // The position moved by the count: a further write lands after it.
    rb24sim_clear_trace();
    // The byte lands just past the span, or nowhere at the device's end, so it cannot disturb the
    // read-back below.
    write(handle, {0x55});
    EXPECT_EQ(trace().at(0).offset, c.start + c.moved);

    ASSERT_EQ(set_offset(handle, c.start).value, rb24::offset_taken);
    std::vector<uint8_t> got(c.asked, 0xEE);
    const moved readback = read(handle, got);
    EXPECT_EQ(readback.ok, 1);
    EXPECT_EQ(readback.count, c.moved);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.moved)),
              counting_bytes(c.moved, 1));
    // For 10 asked and 6 moved, the last 4 bytes must still be 0xEE.
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + static_cast<std::ptrdiff_t>(c.moved), got.end()),
              std::vector<uint8_t>(c.asked - c.moved, 0xEE))
        << "bytes past the count are left alone";
    rb24sim_driver_close(handle);
}

// Covers spans ending before, at and past the end, one longer than the whole device, one starting
// at the end, and an empty one in the middle.
INSTANTIATE_TEST_SUITE_P(spans, end_of_device_test,
                         ::testing::Values(span_case{0, 16, 16}, span_case{250, 4, 4},
                                           span_case{250, 6, 6}, span_case{250, 10, 6},
                                           span_case{0, 300, 256}, span_case{256, 8, 0},
                                           span_case{9, 0, 0}));

// A null buffer matters only when there are bytes to move: length 4 fails with count 0, and length
// 0 succeeds.
TEST_F(transfer_test, a_missing_buffer_fails_unless_nothing_is_asked) {
    const intptr_t handle = open_sram();
    uint32_t count = 7;
    EXPECT_EQ(rb24sim_driver_read(handle, nullptr, 4, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(rb24sim_driver_write(handle, nullptr, 4, &count), 0);
    EXPECT_EQ(rb24sim_driver_read(handle, nullptr, 0, &count), 1);
    EXPECT_EQ(rb24sim_driver_write(handle, nullptr, 0, &count), 1);
    rb24sim_driver_close(handle);
}

// Leaving out the count changes nothing else: the bytes are stored and read back in full.
TEST_F(transfer_test, the_count_pointer_may_be_null) {
    const intptr_t handle = open_sram();
    const std::vector<uint8_t> bytes = counting_bytes(5, 7);
    EXPECT_EQ(rb24sim_driver_write(handle, bytes.data(), 5, nullptr), 1);
    EXPECT_EQ(peek(0, 5), bytes);
    std::vector<uint8_t> got(5);
    EXPECT_EQ(set_offset(handle, 0).value, rb24::offset_taken);
    EXPECT_EQ(rb24sim_driver_read(handle, got.data(), 5, nullptr), 1);
    EXPECT_EQ(got, bytes);
    rb24sim_driver_close(handle);
}

} // namespace
} // namespace simtest
