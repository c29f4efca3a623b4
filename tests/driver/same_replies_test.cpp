// The reference driver answers as the simulated driver does: one sequence of
// requests, sent to each through the calls of driver_calls.h, gets the same
// replies and leaves the same device bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver_calls.h"
#include "driver_device.h"
#include "pattern.h"
#include "razaziz_layout.h"
#include "rb24sim.h"

namespace {

constexpr uint32_t device_size = 4096;
constexpr uint32_t unknown_code = RB24_CONTROL_CODE(0x900u);

enum class call { open, control, read, write, close };

// One request on handle 0 or 1. A control request sends in_size bytes that
// start with the little-endian value (the rest zero) and offers out_size
// bytes; a read or write moves value bytes (a write sends pattern bytes).
struct request {
    call kind;
    int handle;
    uint32_t code = 0;
    uint32_t value = 0;
    uint32_t in_size = RB24_WORD_BUFFER_SIZE;
    uint32_t out_size = RB24_WORD_BUFFER_SIZE;
};

request open_handle(int handle) {
    return {call::open, handle};
}
request close_handle(int handle) {
    return {call::close, handle};
}
request get_size(int handle, uint32_t in_size = 4, uint32_t out_size = 4) {
    return {call::control, handle, RB24_IOCTL_SRAM_GET_SIZE, 0, in_size, out_size};
}
request set_offset(int handle, uint32_t offset, uint32_t in_size = 4, uint32_t out_size = 4) {
    return {call::control, handle, RB24_IOCTL_SRAM_SET_OFFSET, offset, in_size, out_size};
}
request get_inventory(int handle, uint32_t out_size = RB24_INVENTORY_REPLY_SIZE) {
    return {call::control, handle, RB24_IOCTL_SRAM_GET_INVENTORY, 0, 4, out_size};
}
request control(int handle, uint32_t code) {
    return {call::control, handle, code};
}
request read(int handle, uint32_t length) {
    return {call::read, handle, 0, length};
}
request write(int handle, uint32_t length) {
    return {call::write, handle, 0, length};
}

std::string hex(const std::vector<uint8_t> &bytes) {
    std::string out;
    char digits[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out;
}

// What a call reported, as one line: its result, its count, and the bytes
// it gave (an output buffer is filled with 0xEE before the call).
std::string reply_of(const driver_calls &calls, intptr_t *handles, const request &r, size_t step) {
    intptr_t &handle = handles[r.handle];
    uint32_t count = 0xEEEEEEEEu;
    int ok = 0;
    std::vector<uint8_t> out;
    switch (r.kind) {
    case call::open:
        handle = calls.open(RB24_DEVICE_PATH);
        return handle > 0 ? "open" : "open fail";
    case call::close:
        return calls.close(handle) ? "close" : "close fail";
    case call::control: {
        std::vector<uint8_t> in(r.in_size, 0);
        if (r.in_size >= RB24_WORD_BUFFER_SIZE)
            razaziz_store_le32(in.data(), r.value);
        out.assign(r.out_size, 0xEE);
        ok = calls.ioctl(handle, r.code, in.data(), r.in_size, out.data(), r.out_size, &count);
        break;
    }
    case call::read:
        out.assign(r.value, 0xEE);
        ok = calls.read(handle, out.data(), r.value, &count);
        break;
    case call::write: {
        const std::vector<uint8_t> data = pattern(r.value, static_cast<uint8_t>(step));
        ok = calls.write(handle, data.data(), r.value, &count);
        break;
    }
    }
    return (ok ? "ok " : "fail ") + std::to_string(count) + " " + hex(out);
}

std::vector<std::string> replies(const driver_calls &calls, const std::vector<request> &sequence) {
    intptr_t handles[2] = {-1, -1};
    std::vector<std::string> lines;
    for (size_t step = 0; step < sequence.size(); ++step)
        lines.push_back(std::to_string(step) + ": " +
                        reply_of(calls, handles, sequence[step], step));
    return lines;
}

// Two handles, each with its own position; every edge of the offset and
// transfer rules; requests that fail for their buffers or their code; and a
// handle used after its close.
const std::vector<request> sequence = {
    open_handle(0),
    open_handle(1),
    get_size(0),
    get_size(0, 0),
    get_size(0, 4, 3),
    set_offset(0, 100),
    set_offset(1, device_size - 3),
    read(0, 8),
    read(1, 8),
    read(0, 8),
    read(1, 8),
    set_offset(0, device_size),
    read(0, 4),
    write(0, 4),
    set_offset(0, 10),
    set_offset(0, device_size + 1),
    read(0, 4),
    set_offset(0, 0xFFFFFFFFu),
    set_offset(0, 2, 3),
    set_offset(0, 2, 4, 0),
    write(0, 6),
    set_offset(1, device_size - 2),
    write(1, 4),
    set_offset(0, 0),
    write(0, 0),
    read(0, 0),
    get_inventory(1),
    get_inventory(1, RB24_INVENTORY_REPLY_SIZE - 1),
    control(0, unknown_code),
    set_offset(1, 0),
    read(1, 32),
    close_handle(0),
    read(0, 4),
    close_handle(1),
};

class same_replies : public ::testing::Test {
  protected:
    // Both drivers: the same size, the same bytes; the simulator answers the
    // inventory with the reference driver's texts.
    void SetUp() override {
        const std::vector<uint8_t> bytes = pattern(device_size, 3);
        reference_driver().attach(device_size);
        reference_driver().poke(0, bytes.data(), device_size);
        ASSERT_EQ(rb24sim_attach(device_size), 0);
        rb24sim_poke(0, bytes.data(), device_size);
        uint8_t reply[RB24_INVENTORY_REPLY_SIZE] = {};
        ASSERT_TRUE(
            reference_driver().control(RB24_IOCTL_SRAM_GET_INVENTORY, {0}, reply, sizeof reply));
        rb24sim_set_inventory(reply, sizeof reply);
    }
    void TearDown() override { rb24sim_detach(); }
};

TEST_F(same_replies, to_one_sequence_of_requests) {
    EXPECT_EQ(replies(system_driver_calls, sequence), replies(simulated_driver_calls, sequence));
    std::vector<uint8_t> reference(device_size);
    std::vector<uint8_t> simulated(device_size);
    reference_driver().peek(0, reference.data(), device_size);
    rb24sim_peek(0, simulated.data(), device_size);
    EXPECT_EQ(hex(reference), hex(simulated));
}

} // namespace
