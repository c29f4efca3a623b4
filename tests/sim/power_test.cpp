// Power loss: the device takes a set number of bytes of writes, cuts the
// write that passes it, answers nothing until power returns, and keeps
// what it stored.
#include "sim_calls.h"
#include "temp_image.h"

namespace simtest {
namespace {

using power_test = sim_test;

// Of the limit of 6 the first write uses 4, leaving 2. The second write therefore stores its bytes
// 5 and 6 and loses 7 and 8.
TEST_F(power_test, the_write_that_passes_the_limit_is_cut_there_and_the_device_goes_dark) {
    const intptr_t handle = open_sram();
    rb24sim_cut_power_after(6);
    EXPECT_EQ(write(handle, counting_bytes(4, 1)).count, 4u) << "within the limit";
    const moved cut = write(handle, counting_bytes(4, 5));
    EXPECT_EQ(cut.ok, 0);
    // The count is 0 although two bytes were stored: the caller of a cut write is not told how far
    // it got, and only the peek below shows it.
    EXPECT_EQ(cut.count, 0u);
    EXPECT_EQ(rb24sim_has_power(), 0);
    EXPECT_EQ(peek(0, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));

    std::vector<uint8_t> buffer(4);
    EXPECT_EQ(read(handle, buffer).ok, 0);
    EXPECT_EQ(get_size(handle).ok, 0);
    EXPECT_EQ(set_offset(handle, 0).ok, 0);
    EXPECT_EQ(write(handle, {9}).ok, 0);
    // Opening fails in the dark as well, with the same -1 as for an unknown path.
    EXPECT_EQ(open_sram(), -1);
    EXPECT_EQ(peek(6, 2), (std::vector<uint8_t>{0, 0})) << "nothing more is stored";
}

// Using up the limit does not cut the power by itself. After 4 of 4 bytes the device still
// answers, and the next write, of a single byte, is the one that passes the limit.
TEST_F(power_test, a_limit_met_exactly_leaves_power_on_until_the_next_write) {
    const intptr_t handle = open_sram();
    rb24sim_cut_power_after(4);
    EXPECT_EQ(write(handle, counting_bytes(4, 1)).ok, 1);
    EXPECT_EQ(rb24sim_has_power(), 1);
    std::vector<uint8_t> buffer(4);
    // The write left the position at 4, so it goes back to read the same bytes.
    ASSERT_EQ(set_offset(handle, 0).value, rb24::offset_taken);
    EXPECT_EQ(read(handle, buffer).ok, 1) << "reads cost nothing of the limit";
    EXPECT_EQ(write(handle, {9}).ok, 0);
    EXPECT_EQ(rb24sim_has_power(), 0);
}

TEST_F(power_test, power_returns_with_the_bytes_kept_and_everything_else_fresh) {
    const intptr_t handle = open_sram();
    rb24sim_stick(20, 0xAA);
    // Two of the four bytes get through, which gives the 1, 2, 0, 0 expected after power returns.
    rb24sim_cut_power_after(2);
    write(handle, counting_bytes(4, 1));
    rb24sim_restore_power();

    EXPECT_EQ(rb24sim_has_power(), 1);
    EXPECT_EQ(rb24sim_open_handles(), 0u) << "handles of before the loss are gone";
    EXPECT_TRUE(trace().empty());
    EXPECT_EQ(peek(0, 4), (std::vector<uint8_t>{1, 2, 0, 0}));
    EXPECT_EQ(peek(20, 1), std::vector<uint8_t>{0}) << "stuck bytes are dropped";
    EXPECT_EQ(get_size(handle).ok, 0) << "an old handle is dead";
    // This differs from a handle closed before, whose second close returns 0. A handle lost with
    // the power no longer counts as open, yet its first close still succeeds.
    EXPECT_EQ(rb24sim_driver_close(handle), 1) << "and given back by a close";
    const intptr_t again = open_sram();
    ASSERT_GT(again, 0);
    // Eight bytes are well past the old limit of 2.
    EXPECT_EQ(write(again, counting_bytes(8, 1)).count, 8u) << "no limit any more";
}

TEST_F(power_test, an_image_holds_what_was_stored_before_the_cut) {
    temp_image image(std::vector<uint8_t>(16));
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    const intptr_t handle = open_sram();
    rb24sim_cut_power_after(3);
    write(handle, counting_bytes(8, 1));
    // Attaching the same file again makes the device start from the file's contents, so the peek
    // shows what had reached the image and not what the earlier device held in memory.
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    EXPECT_EQ(rb24sim_has_power(), 1) << "an attach brings power back";
    EXPECT_EQ(peek(0, 4), (std::vector<uint8_t>{1, 2, 3, 0}));
}

} // namespace
} // namespace simtest
