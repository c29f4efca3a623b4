// Short forms of the driver calls the library makes, so each test reads as
// the requests it sends, and the fixture every device test starts from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "protocol/rb24_protocol.h"
#include "protocol/rb24sim_driver.h"
#include "rb24sim.h"

namespace simtest {

// ok is the driver's return value and returned its byte count. value is read from the output
// buffer even after a failure, so it means something only when ok is 1.
struct word_reply {
    int ok;
    uint32_t value;
    uint32_t returned;
};

struct moved {
    int ok;
    uint32_t count;
};

// Gives a handle above 0, or -1 when the open fails. The caller closes it.
inline intptr_t open_sram() {
    return rb24sim_driver_open(rb24::device_path);
}

// The output starts as 0xEE bytes, so a call that writes nothing yields the value 0xEEEEEEEE
// instead of a believable 0.
inline word_reply word_ioctl(intptr_t handle, uint32_t code, uint32_t input) {
    uint8_t in[rb24::word_buffer_size];
    uint8_t out[rb24::word_buffer_size] = {0xEE, 0xEE, 0xEE, 0xEE};
    rb24::store_word(in, input);
    // The count is filled in the same way, so a 0 found in it was stored by the driver.
    word_reply reply{0, 0, 0xEEEEEEEEu};
    reply.ok = rb24sim_driver_ioctl(handle, code, in, sizeof in, out, sizeof out, &reply.returned);
    reply.value = rb24::load_word(out);
    return reply;
}

// The 0 is not looked at as a value, but the input must be there: the request fails without four
// bytes of it.
inline word_reply get_size(intptr_t handle) {
    return word_ioctl(handle, rb24::IOCTL_SRAM_GET_SIZE, 0);
}

// A refused offset is still a successful call: ok is 1 and value is rb24::offset_refused. Tests
// therefore compare value, not ok.
inline word_reply set_offset(intptr_t handle, uint32_t offset) {
    return word_ioctl(handle, rb24::IOCTL_SRAM_SET_OFFSET, offset);
}

// The buffer comes back at full size even on failure, so callers must look at *ok first. ok must
// not be null.
inline std::vector<uint8_t> inventory(intptr_t handle, int *ok) {
    const uint8_t in[4] = {};
    std::vector<uint8_t> out(rb24::inventory_reply_size, 0xEE);
    uint32_t returned = 0;
    *ok = rb24sim_driver_ioctl(handle, rb24::IOCTL_SRAM_GET_INVENTORY, in, sizeof in, out.data(),
                               rb24::inventory_reply_size, &returned);
    if (*ok == 1) {
        EXPECT_EQ(returned, rb24::inventory_reply_size);
    }
    return out;
}

// The buffer's size is the number of bytes asked for. It is not shrunk afterwards, so bytes past
// count keep what the caller put there.
inline moved read(intptr_t handle, std::vector<uint8_t> &buffer) {
    moved result{0, 0xEEEEEEEEu};
    result.ok = rb24sim_driver_read(handle, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                    &result.count);
    return result;
}

inline moved write(intptr_t handle, const std::vector<uint8_t> &buffer) {
    moved result{0, 0xEEEEEEEEu};
    result.ok = rb24sim_driver_write(handle, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                     &result.count);
    return result;
}

// Looks at the device without a handle, a position or a trace event, and works without power.
inline std::vector<uint8_t> peek(uint32_t offset, uint32_t length) {
    std::vector<uint8_t> bytes(length, 0xEE);
    rb24sim_peek(offset, bytes.data(), length);
    return bytes;
}

// The first call only counts, the second copies. The check fails if a driver call on another
// thread adds an event between the two, so use this when no other thread is calling.
inline std::vector<rb24sim_event> trace() {
    std::vector<rb24sim_event> events(rb24sim_trace(nullptr, 0));
    EXPECT_EQ(rb24sim_trace(events.data(), events.size()), events.size());
    return events;
}

// The arguments follow the order of the struct's fields. length is what was asked for, count what
// was moved.
inline rb24sim_event event(uint32_t request, uint32_t offset, uint32_t length, uint32_t count,
                           int32_t ok) {
    return rb24sim_event{request, offset, length, count, ok};
}

// Bytes 0, 1, 2, ... wrapping at 256, so every offset is recognisable.
inline std::vector<uint8_t> counting_bytes(uint32_t length, uint8_t first = 0) {
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i) {
        // The cast does the wrapping: first 250 and i 10 make 260, stored as 4.
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

// A fresh memory device, no faults, an empty trace, shared opens allowed.
class sim_test : public ::testing::Test {
  public:
    // Public, so that case tables and constants outside the class can use it.
    static constexpr uint32_t device_size = 256;

  protected:
    void SetUp() override {
        rb24sim_set_exclusive(0);
        ASSERT_EQ(rb24sim_attach(device_size), 0);
    }
    void TearDown() override { rb24sim_detach(); }
};

} // namespace simtest

// Kept outside simtest, in the namespace of rb24sim_event itself, because comparing two vectors of
// events finds this operator by the type of its arguments.
inline bool operator==(const rb24sim_event &a, const rb24sim_event &b) {
    return a.request == b.request && a.offset == b.offset && a.length == b.length &&
           a.count == b.count && a.ok == b.ok;
}

// GoogleTest prints events through this when a comparison fails.
inline std::ostream &operator<<(std::ostream &out, const rb24sim_event &e) {
    return out << "{request " << e.request << ", offset " << e.offset << ", length " << e.length
               << ", count " << e.count << ", ok " << e.ok << "}";
}
