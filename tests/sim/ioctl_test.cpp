// DeviceIoControl: the size, the inventory, and what makes a call fail.
#include <algorithm>
#include <cstring>
#include <string>

#include "sim_calls.h"

namespace simtest {
namespace {

using ioctl_test = sim_test;

// A plain TEST without the fixture, because each round attaches its own size; that is why it
// detaches at the end itself. Each attach replaces the device before it with no detach between.
// Size 0 is a valid device too: it opens and reports 0.
TEST(device_size, get_size_reports_the_attached_size) {
    // The set bit sits in a different byte of the reply word each time: 1 in the lowest, 4096
    // (0x1000) in the second, 1u << 20 (0x100000) in the third. A reply cut to one or two bytes
    // would fail here.
    for (const uint32_t size : {0u, 1u, 4096u, 1u << 20}) {
        ASSERT_EQ(rb24sim_attach(size), 0);
        const intptr_t handle = open_sram();
        const word_reply reply = get_size(handle);
        EXPECT_EQ(reply.ok, 1);
        EXPECT_EQ(reply.returned, 4u);
        EXPECT_EQ(reply.value, size);
        rb24sim_driver_close(handle);
    }
    rb24sim_detach();
}

// The two flags choose between a real buffer and null, while the sizes are passed on as given. A
// missing buffer can so be paired with a size that would be large enough, which leaves the null
// pointer as the only fault.
struct buffer_case {
    const char *name;
    uint32_t code;
    bool with_input;
    uint32_t in_size;
    bool with_output;
    uint32_t out_size;
};

class bad_buffer_test : public sim_test, public ::testing::WithParamInterface<buffer_case> {};

// Each case must return 0, set the count to 0, leave the output as it was, add exactly one failed
// event and keep the handle's position.
TEST_P(bad_buffer_test, fails_and_leaves_the_output_alone) {
    const buffer_case c = GetParam();
    const intptr_t handle = open_sram();
    // 12 differs both from 0, where a new handle starts, and from the 4 in the input buffer below,
    // so a position that was reset or wrongly taken from the input would show.
    ASSERT_EQ(set_offset(handle, 12).value, rb24::offset_taken);
    rb24sim_clear_trace();

    const uint8_t in[8] = {4};
    // Eight bytes longer than the largest size a case passes, so a write past the stated size is
    // seen as well as one inside it.
    uint8_t out[rb24::inventory_reply_size + 8];
    std::memset(out, 0xEE, sizeof out);
    // Starts at a value no case expects, so the 0 checked below must have been stored by the
    // failing call.
    uint32_t returned = 99;
    EXPECT_EQ(rb24sim_driver_ioctl(handle, c.code, c.with_input ? in : nullptr, c.in_size,
                                   c.with_output ? out : nullptr, c.out_size, &returned),
              0);
    EXPECT_EQ(returned, 0u);
    for (const uint8_t byte : out) {
        ASSERT_EQ(byte, 0xEE);
    }
    ASSERT_EQ(trace().size(), 1u);
    EXPECT_EQ(trace()[0].ok, 0);

    // The position cannot be asked for directly. A read's event records the offset it started
    // from, so a one-byte read reveals it.
    std::vector<uint8_t> one(1);
    rb24sim_clear_trace();
    read(handle, one);
    EXPECT_EQ(trace().at(0).offset, 12u) << "the position is unchanged";
    rb24sim_driver_close(handle);
}

constexpr uint32_t full_reply = rb24::inventory_reply_size;

// The short cases mostly stop one byte under what the request needs. inventory_word_output shows
// that room for one word gets no partial reply. The last two cases pass buffers large enough for
// any request in the table, so only the code can make them fail. The lambda turns each name into
// the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    buffers, bad_buffer_test,
    ::testing::Values(
        buffer_case{"size_short_input", rb24::IOCTL_SRAM_GET_SIZE, true, 3, true, 4},
        buffer_case{"size_no_input", rb24::IOCTL_SRAM_GET_SIZE, false, 4, true, 4},
        buffer_case{"size_short_output", rb24::IOCTL_SRAM_GET_SIZE, true, 4, true, 3},
        buffer_case{"size_no_output", rb24::IOCTL_SRAM_GET_SIZE, true, 4, false, 4},
        buffer_case{"offset_short_input", rb24::IOCTL_SRAM_SET_OFFSET, true, 3, true, 4},
        buffer_case{"offset_no_input", rb24::IOCTL_SRAM_SET_OFFSET, false, 4, true, 4},
        buffer_case{"offset_short_output", rb24::IOCTL_SRAM_SET_OFFSET, true, 4, true, 0},
        buffer_case{"offset_no_output", rb24::IOCTL_SRAM_SET_OFFSET, true, 4, false, 4},
        buffer_case{"inventory_short_input", rb24::IOCTL_SRAM_GET_INVENTORY, true, 0, true,
                    full_reply},
        buffer_case{"inventory_short_output", rb24::IOCTL_SRAM_GET_INVENTORY, true, 4, true,
                    full_reply - 1},
        buffer_case{"inventory_word_output", rb24::IOCTL_SRAM_GET_INVENTORY, true, 4, true, 4},
        buffer_case{"inventory_no_output", rb24::IOCTL_SRAM_GET_INVENTORY, true, 4, false,
                    full_reply},
        buffer_case{"unknown_code", 0x222020, true, 4, true, full_reply},
        buffer_case{"no_code", 0, true, 4, true, full_reply}),
    [](const ::testing::TestParamInfo<buffer_case> &param) { return param.param.name; });

// The sizes are minimums: the driver uses the part it needs and reports the size of its reply, not
// that of the buffer.
TEST_F(ioctl_test, larger_buffers_than_needed_are_fine) {
    const intptr_t handle = open_sram();
    const uint8_t in[16] = {8};
    uint8_t out[rb24::inventory_reply_size + 16] = {};
    uint32_t returned = 0;
    EXPECT_EQ(rb24sim_driver_ioctl(handle, rb24::IOCTL_SRAM_SET_OFFSET, in, sizeof in, out,
                                   sizeof out, &returned),
              1);
    EXPECT_EQ(returned, 4u);
    // The count pointer may be null; the call still succeeds and fills the output.
    EXPECT_EQ(rb24sim_driver_ioctl(handle, rb24::IOCTL_SRAM_GET_SIZE, in, sizeof in, out,
                                   sizeof out, nullptr),
              1);
    // The reply word is stored low byte first: 256 is 0x0100, so out[0] is 0 and out[1] is 1.
    EXPECT_EQ(out[0], sim_test::device_size & 0xFF);
    EXPECT_EQ(out[1], sim_test::device_size >> 8);
    EXPECT_EQ(rb24sim_driver_ioctl(handle, rb24::IOCTL_SRAM_GET_INVENTORY, in, sizeof in, out,
                                   sizeof out, &returned),
              1);
    EXPECT_EQ(returned, rb24::inventory_reply_size);
    rb24sim_driver_close(handle);
}

// The event does not keep the code that was sent, so unknown codes cannot be told apart in the
// trace.
TEST_F(ioctl_test, an_unknown_code_is_traced_as_request_zero) {
    const intptr_t handle = open_sram();
    rb24sim_clear_trace();
    word_ioctl(handle, 0x222020, 0);
    EXPECT_EQ(trace(), std::vector<rb24sim_event>{event(0, 0, 0, 0, 0)});
    rb24sim_driver_close(handle);
}

// Covers zero, a negative value, a handle already closed and a number not handed out. One real
// handle stays open meanwhile, so a call that fell through to it would succeed and be noticed.
TEST_F(ioctl_test, every_call_on_a_handle_that_is_not_open_fails) {
    const intptr_t closed = open_sram();
    ASSERT_EQ(rb24sim_driver_close(closed), 1);
    const intptr_t open = open_sram();

    for (const intptr_t handle : {intptr_t{0}, intptr_t{-1}, closed, open + 1000}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(get_size(handle).ok, 0);
        EXPECT_EQ(set_offset(handle, 0).ok, 0);
        int ok = 1;
        inventory(handle, &ok);
        EXPECT_EQ(ok, 0);
        std::vector<uint8_t> bytes(4);
        const moved wrote = write(handle, bytes);
        EXPECT_EQ(wrote.ok, 0);
        EXPECT_EQ(wrote.count, 0u);
        const moved got = read(handle, bytes);
        EXPECT_EQ(got.ok, 0);
        EXPECT_EQ(got.count, 0u);
        EXPECT_EQ(rb24sim_driver_close(handle), 0);
    }
    EXPECT_EQ(peek(0, 4), std::vector<uint8_t>(4, 0));
    // Only the handle opened last is left: the failed closes in the loop did not lower the count.
    EXPECT_EQ(rb24sim_open_handles(), 1u);
    rb24sim_driver_close(open);
}

// Fields are 32 bytes each, so field 2 starts at byte 64. strnlen stops at 32, so a field without
// a NUL gives a 32-character string instead of running into the next one. The reply must hold the
// whole field.
std::string text_at(const std::vector<uint8_t> &reply, uint32_t field) {
    const auto *start = reinterpret_cast<const char *>(reply.data() + field * 32);
    return std::string(start, strnlen(start, 32));
}

TEST_F(ioctl_test, the_default_inventory_holds_three_texts) {
    const intptr_t handle = open_sram();
    int ok = 0;
    const std::vector<uint8_t> reply = inventory(handle, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(text_at(reply, 0), "RB24 SRAM (simulated)");
    for (uint32_t field = 0; field < rb24::inventory_text_count; ++field) {
        EXPECT_FALSE(text_at(reply, field).empty());
        EXPECT_LT(text_at(reply, field).size(), 32u) << "NUL-terminated inside its field";
        // Everything from the text's end to the field's end must be zero. The first text has 21
        // characters, so bytes 21 to 31 are checked for it.
        for (uint32_t i = field * 32 + static_cast<uint32_t>(text_at(reply, field).size());
             i < (field + 1) * 32; ++i) {
            EXPECT_EQ(reply[i], 0);
        }
    }
    // 96 is where three fields of 32 bytes end.
    for (uint32_t i = 96; i < rb24::inventory_reply_size; ++i) {
        EXPECT_EQ(reply[i], 0) << i;
    }
    rb24sim_driver_close(handle);
}

// Puts the reply back when done, since no call restores the default.
class inventory_restorer {
  public:
    // Must be built before the first rb24sim_set_inventory of a test, or it would save the
    // replaced reply. The handle is used only here and is not kept.
    explicit inventory_restorer(intptr_t handle) {
        int ok = 0;
        saved_ = inventory(handle, &ok);
    }
    // Runs also when an ASSERT leaves the test early. The call takes no handle, so it works even
    // after another attach. Without it the replaced reply would carry over into later tests, since
    // it survives an attach.
    ~inventory_restorer() {
        rb24sim_set_inventory(saved_.data(), static_cast<uint32_t>(saved_.size()));
    }
    // A copy would put the reply back a second time when it is destroyed.
    inventory_restorer(const inventory_restorer &) = delete;
    inventory_restorer &operator=(const inventory_restorer &) = delete;

  private:
    std::vector<uint8_t> saved_;
};

TEST_F(ioctl_test, set_inventory_replaces_the_first_bytes_and_zeroes_the_rest) {
    const intptr_t handle = open_sram();
    const inventory_restorer restore(handle);
    const std::vector<uint8_t> source = counting_bytes(300, 1);

    // Length 0 must clear the default texts completely, and 37 ends inside the second text field,
    // which shows that the cut follows bytes and not fields.
    for (const uint32_t length : {0u, 1u, 37u, 191u, 192u, 300u}) {
        SCOPED_TRACE(length);
        rb24sim_set_inventory(source.data(), length);
        int ok = 0;
        const std::vector<uint8_t> reply = inventory(handle, &ok);
        ASSERT_EQ(ok, 1);
        // A source longer than the reply is accepted and cut to the reply's size.
        const uint32_t kept = std::min(length, rb24::inventory_reply_size);
        std::vector<uint8_t> expected(rb24::inventory_reply_size, 0);
        std::copy_n(source.begin(), kept, expected.begin());
        EXPECT_EQ(reply, expected);
    }

    // The reply outlives the device it was set on.
    rb24sim_set_inventory(source.data(), 8);
    ASSERT_EQ(rb24sim_attach(16), 0);
    const intptr_t other = open_sram();
    int ok = 0;
    // Index 7 is the last of the eight bytes set, and counting from 1 gives it the value 8.
    EXPECT_EQ(std::vector<uint8_t>(inventory(other, &ok)).at(7), 8);
    rb24sim_driver_close(other);
}

} // namespace
} // namespace simtest
