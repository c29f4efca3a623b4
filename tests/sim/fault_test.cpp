// Injected faults: what each kind does, when it fires, and which apply.
#include <algorithm>
#include <cstddef>
#include <string>

#include "sim_calls.h"

namespace simtest {
namespace {

// Not 0, so a position that fell back to the beginning of the device would be noticed.
constexpr uint32_t start = 8;

// A device with bytes 1..16 at `start` and one handle positioned there.
class fault_test : public sim_test {
  protected:
    void SetUp() override {
        sim_test::SetUp();
        handle = open_sram();
        ASSERT_GT(handle, 0);
        rb24sim_poke(start, counting_bytes(16, 1).data(), 16);
        ASSERT_EQ(set_offset(handle, start).value, rb24::offset_taken);
    }

    // Where the handle's next transfer starts, read from the trace.
    uint32_t position() {
        // With the trace emptied, entry 0 is the read below. That read asks for no bytes, so it
        // leaves the position alone, but it is a request of its own: call this after the armed
        // read faults have fired, and not when earlier events are still needed.
        rb24sim_clear_trace();
        std::vector<uint8_t> none;
        read(handle, none);
        return trace().at(0).offset;
    }

    // -1 is what a failed open returns, so it stands for no handle until SetUp has run.
    intptr_t handle = -1;
};

// The attempt functions make one request, check what a failure must leave untouched, and return 1
// or 0 for success. This one ignores the handle, which is there to fit fail_case, and closes what
// it opened so the count of open handles stays at 1.
int attempt_open(intptr_t) {
    const intptr_t other = open_sram();
    if (other <= 0) {
        EXPECT_EQ(other, -1);
        return 0;
    }
    rb24sim_driver_close(other);
    return 1;
}

int attempt_get_size(intptr_t handle) {
    const word_reply reply = get_size(handle);
    EXPECT_EQ(reply.returned, reply.ok == 1 ? 4u : 0u);
    return reply.ok;
}

// Asks for the position the handle already has, so a success leaves it at `start` too.
int attempt_set_offset(intptr_t handle) {
    const word_reply reply = set_offset(handle, start);
    if (reply.ok == 0) {
        EXPECT_EQ(reply.value, 0xEEEEEEEEu) << "no status written";
    }
    return reply.ok;
}

// On failure the reply must still hold its 0xEE filler over the full length.
int attempt_inventory(intptr_t handle) {
    int ok = 0;
    const std::vector<uint8_t> reply = inventory(handle, &ok);
    if (ok == 0) {
        EXPECT_EQ(reply, std::vector<uint8_t>(rb24::inventory_reply_size, 0xEE));
    }
    return ok;
}

// The 0xEE filler shows whether a failed read touched the buffer. A successful read advances the
// handle by 4, so it is moved back to `start`.
int attempt_read(intptr_t handle) {
    std::vector<uint8_t> bytes(4, 0xEE);
    const moved got = read(handle, bytes);
    if (got.ok == 0) {
        EXPECT_EQ(got.count, 0u);
        EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0xEE));
    } else {
        set_offset(handle, start);
    }
    return got.ok;
}

// A failed write must report 0 bytes; a successful one moves the handle, which is then set back to
// `start`.
int attempt_write(intptr_t handle) {
    const moved wrote = write(handle, counting_bytes(4, 1));
    if (wrote.ok == 0) {
        EXPECT_EQ(wrote.count, 0u);
    } else {
        set_offset(handle, start);
    }
    return wrote.ok;
}

int attempt_close(intptr_t handle) {
    return rb24sim_driver_close(handle);
}

struct fail_case {
    const char *name;
    uint32_t request;
    int (*attempt)(intptr_t handle);
};

class fail_fault_test : public fault_test, public ::testing::WithParamInterface<fail_case> {};

// Runs each request twice, first with the fault and then without. In between, the device bytes,
// the handle count and the position must be as before.
TEST_P(fail_fault_test, the_call_fails_once_and_nothing_changes) {
    const fail_case c = GetParam();
    if (c.request == RB24SIM_WRITE) {
        // A write that got through would show: make it differ from what is there.
        rb24sim_poke(start, std::vector<uint8_t>(4, 0xAB).data(), 4);
    }
    const std::vector<uint8_t> before = peek(0, sim_test::device_size);

    rb24sim_inject(c.request, 1, RB24SIM_FAIL, 0);
    EXPECT_EQ(c.attempt(handle), 0);
    EXPECT_EQ(peek(0, sim_test::device_size), before);
    // A failed open must add no handle, and a failed close must leave this one open; the position
    // check then shows it still works.
    EXPECT_EQ(rb24sim_open_handles(), 1u);
    EXPECT_EQ(position(), start);

    // In the close case this really closes the handle, so nothing may use it afterwards.
    EXPECT_EQ(c.attempt(handle), 1) << "a fault fires once";
}

INSTANTIATE_TEST_SUITE_P(
    requests, fail_fault_test,
    ::testing::Values(fail_case{"open", RB24SIM_OPEN, attempt_open},
                      fail_case{"get_size", RB24SIM_GET_SIZE, attempt_get_size},
                      fail_case{"set_offset", RB24SIM_SET_OFFSET, attempt_set_offset},
                      fail_case{"get_inventory", RB24SIM_GET_INVENTORY, attempt_inventory},
                      fail_case{"read", RB24SIM_READ, attempt_read},
                      fail_case{"write", RB24SIM_WRITE, attempt_write},
                      fail_case{"close", RB24SIM_CLOSE, attempt_close}),
    [](const ::testing::TestParamInfo<fail_case> &param) { return param.param.name; });

// Unlike a failure, the call itself succeeds and returns its 4 bytes; the refusal is only in the
// status word. The handle stays at 8 although 30 was asked for, and the same request without a
// fault then moves it.
TEST_F(fault_test, a_status_fault_answers_its_value_and_keeps_the_position) {
    for (const uint32_t status : {rb24::offset_refused, 2u, 0x80000001u}) {
        rb24sim_inject(RB24SIM_SET_OFFSET, 1, RB24SIM_STATUS, status);
        const word_reply reply = set_offset(handle, 30);
        EXPECT_EQ(reply.ok, 1);
        EXPECT_EQ(reply.returned, 4u);
        EXPECT_EQ(reply.value, status);
        EXPECT_EQ(position(), start);
    }
    EXPECT_EQ(set_offset(handle, 30).value, rb24::offset_taken);
    EXPECT_EQ(position(), 30u);
}

// The values include 0 and the largest 32-bit number, which must be reported unchanged. The second
// get_size in each round shows the real size again.
TEST_F(fault_test, a_size_fault_reports_its_value_once) {
    for (const uint32_t size : {0u, 7u, 0xFFFFFFFFu}) {
        rb24sim_inject(RB24SIM_GET_SIZE, 1, RB24SIM_SIZE, size);
        const word_reply reply = get_size(handle);
        EXPECT_EQ(reply.ok, 1);
        EXPECT_EQ(reply.value, size);
        EXPECT_EQ(get_size(handle).value, sim_test::device_size);
    }
}

// `moved` is the smallest of the bytes asked for, the fault's value and what is left on the
// device. From 250, asking for 16 with a value of 10 moves 256 - 250 = 6.
struct short_case {
    uint32_t request;
    uint32_t from;
    uint32_t asked;
    uint32_t value;
    uint32_t moved;
};

// The same cases serve reads and writes, chosen by `request`.
class short_fault_test : public fault_test, public ::testing::WithParamInterface<short_case> {};

TEST_P(short_fault_test, moves_only_the_first_bytes) {
    const short_case c = GetParam();
    ASSERT_EQ(set_offset(handle, c.from).value, rb24::offset_taken);
    const std::vector<uint8_t> before = peek(0, sim_test::device_size);
    rb24sim_inject(c.request, 1, RB24SIM_SHORT, c.value);

    // The pattern 0x40 to 0x4F differs from the device's bytes, which are 1 to 16 or zero. It is
    // the data for a write and the filler for a read, where it reveals which buffer bytes were
    // overwritten.
    const std::vector<uint8_t> sent = counting_bytes(c.asked, 0x40);
    std::vector<uint8_t> bytes = sent;
    const moved result = c.request == RB24SIM_READ ? read(handle, bytes) : write(handle, bytes);
    EXPECT_EQ(result.ok, 1);
    EXPECT_EQ(result.count, c.moved);
    // The handle advances by what was moved, not by what was asked: from 8 with 5 moved it stands
    // at 13.
    EXPECT_EQ(position(), c.from + c.moved);

    // A write changes only its first `moved` bytes; a read must leave the device exactly as it
    // was.
    std::vector<uint8_t> expected = before;
    if (c.request == RB24SIM_WRITE) {
        std::copy_n(sent.begin(), c.moved, expected.begin() + static_cast<std::ptrdiff_t>(c.from));
    } else {
        std::vector<uint8_t> wanted = sent;
        std::copy_n(before.begin() + static_cast<std::ptrdiff_t>(c.from), c.moved, wanted.begin());
        EXPECT_EQ(bytes, wanted) << "the first bytes read, the rest left alone";
    }
    EXPECT_EQ(peek(0, sim_test::device_size), expected);
}

// Each direction has a value below what is available, a value of 0, and one larger than the 6
// bytes left at 250, where the device's end is the limit.
INSTANTIATE_TEST_SUITE_P(transfers, short_fault_test,
                         ::testing::Values(short_case{RB24SIM_READ, start, 16, 5, 5},
                                           short_case{RB24SIM_READ, start, 16, 0, 0},
                                           short_case{RB24SIM_READ, 250, 16, 3, 3},
                                           short_case{RB24SIM_READ, 250, 16, 10, 6},
                                           short_case{RB24SIM_WRITE, start, 16, 5, 5},
                                           short_case{RB24SIM_WRITE, start, 16, 0, 0},
                                           short_case{RB24SIM_WRITE, 250, 16, 3, 3},
                                           short_case{RB24SIM_WRITE, 250, 16, 10, 6}));

// A torn write stores its first bytes and fails; the handle answers on,
// at the position it had.
TEST_F(fault_test, a_torn_write_stores_its_first_bytes_and_fails) {
    const std::vector<uint8_t> before = peek(0, sim_test::device_size);
    rb24sim_inject(RB24SIM_WRITE, 1, RB24SIM_TORN, 3);
    const std::vector<uint8_t> sent = counting_bytes(8, 0x40);
    const moved result = write(handle, sent);
    EXPECT_EQ(result.ok, 0);
    // The count is 0 although 3 bytes were stored, so a caller cannot learn from the reply how
    // much of the write arrived.
    EXPECT_EQ(result.count, 0u);
    EXPECT_EQ(position(), start);
    std::vector<uint8_t> expected = before;
    std::copy_n(sent.begin(), 3, expected.begin() + start);
    EXPECT_EQ(peek(0, sim_test::device_size), expected);
}

// Reads four bytes and says how the call went: 'F' failed, else the count.
char read_outcome(intptr_t handle) {
    // The count is at most 4, so it always fits one digit. Full reads advance the handle by 4 and
    // stay well inside the device in these tests, so a read without a fault gives '4'.
    std::vector<uint8_t> bytes(4);
    const moved got = read(handle, bytes);
    return got.ok == 0 ? 'F' : static_cast<char>('0' + got.count);
}

// The count starts at the injection and covers reads only. The get_size in between does not use up
// a step, so the third read fails and the ones after it succeed.
TEST_F(fault_test, the_nth_request_of_the_kind_gets_the_fault) {
    rb24sim_inject(RB24SIM_READ, 3, RB24SIM_FAIL, 0);
    EXPECT_EQ(get_size(handle).ok, 1) << "other kinds do not count";
    std::string outcomes;
    for (int i = 0; i < 5; ++i) {
        outcomes += read_outcome(handle);
    }
    EXPECT_EQ(outcomes, "44F44");
}

// The first two faults are due on reads 2 and 4. The third is injected after read 1 with a count
// of 2, so it is due on read 3. That gives 4, F, 3, 1, and a plain 4 once all have fired. The
// write fault waits through all the reads and hits the first write.
TEST_F(fault_test, several_pending_faults_each_count_from_their_injection) {
    rb24sim_inject(RB24SIM_READ, 2, RB24SIM_FAIL, 0);
    rb24sim_inject(RB24SIM_READ, 4, RB24SIM_SHORT, 1);
    rb24sim_inject(RB24SIM_WRITE, 1, RB24SIM_SHORT, 2);
    std::string outcomes;
    outcomes += read_outcome(handle);
    rb24sim_inject(RB24SIM_READ, 2, RB24SIM_SHORT, 3); // counts from here: the 3rd read
    outcomes += read_outcome(handle);
    outcomes += read_outcome(handle);
    outcomes += read_outcome(handle);
    outcomes += read_outcome(handle);
    EXPECT_EQ(outcomes, "4F314");
    EXPECT_EQ(write(handle, counting_bytes(4)).count, 2u);
    EXPECT_EQ(write(handle, counting_bytes(4)).count, 4u);
}

// After one read, the short fault has one request to go, and the failure injected then is due on
// that same read. The older one decides the result, but both are used up, so the next read is
// normal. The second half swaps the order to show that age decides, not the kind of fault.
TEST_F(fault_test, of_two_faults_on_one_request_the_first_injected_applies) {
    rb24sim_inject(RB24SIM_READ, 2, RB24SIM_SHORT, 2);
    EXPECT_EQ(read_outcome(handle), '4');
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_FAIL, 0);
    EXPECT_EQ(read_outcome(handle), '2') << "the short fault was injected first";
    EXPECT_EQ(read_outcome(handle), '4') << "the failure fired too";

    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_FAIL, 0);
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_SHORT, 2);
    EXPECT_EQ(read_outcome(handle), 'F');
    EXPECT_EQ(read_outcome(handle), '4');
}

TEST_F(fault_test, a_request_that_fails_anyway_still_uses_up_the_fault) {
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_SHORT, 1);
    std::vector<uint8_t> bytes(4);
    // No open handle has this number, so the read fails by itself; the fault meant for the first
    // read is spent on it.
    EXPECT_EQ(read(handle + 1000, bytes).ok, 0);
    EXPECT_EQ(read_outcome(handle), '4');
}

TEST_F(fault_test, faults_that_cannot_apply_are_not_armed) {
    // Each row holds the arguments of one inject call: request, which one from now, fault kind,
    // value. Nearly all ask for the very next request, so a row armed by mistake would be due in
    // the calls below.
    const uint32_t ignored[][4] = {
        {RB24SIM_OPEN, 1, RB24SIM_SHORT, 1},
        {RB24SIM_OPEN, 1, RB24SIM_SIZE, 1},
        {RB24SIM_GET_SIZE, 1, RB24SIM_STATUS, 1},
        {RB24SIM_GET_SIZE, 1, RB24SIM_SHORT, 1},
        {RB24SIM_SET_OFFSET, 1, RB24SIM_SIZE, 1},
        {RB24SIM_SET_OFFSET, 1, RB24SIM_STATUS, 0},
        {RB24SIM_READ, 1, RB24SIM_SIZE, 1},
        {RB24SIM_WRITE, 1, RB24SIM_STATUS, 1},
        {RB24SIM_CLOSE, 1, RB24SIM_SHORT, 1},
        {RB24SIM_GET_INVENTORY, 1, RB24SIM_SIZE, 1},
        {RB24SIM_READ, 0, RB24SIM_FAIL, 0},
        {RB24SIM_READ, 1, 0, 0},
        {RB24SIM_READ, 1, RB24SIM_TORN, 1},
        {RB24SIM_READ, 1, 6, 0},
        {0, 1, RB24SIM_FAIL, 0},
        {8, 1, RB24SIM_FAIL, 0},
    };
    for (const auto &f : ignored) {
        rb24sim_inject(f[0], f[1], f[2], f[3]);
    }
    // Every kind of request is made below, and the close comes last because it ends the handle.
    EXPECT_EQ(attempt_open(handle), 1);
    EXPECT_EQ(get_size(handle).value, sim_test::device_size);
    EXPECT_EQ(attempt_inventory(handle), 1);
    EXPECT_EQ(read_outcome(handle), '4');
    EXPECT_EQ(write(handle, counting_bytes(4)).count, 4u);
    const word_reply offset = set_offset(handle, 2);
    EXPECT_EQ(offset.ok, 1);
    EXPECT_EQ(offset.value, rb24::offset_taken);
    EXPECT_EQ(position(), 2u);
    EXPECT_EQ(rb24sim_driver_close(handle), 1);
}

// The size fault is due on the second get_size, which is why that call is made twice.
TEST_F(fault_test, clear_faults_drops_every_pending_fault) {
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_FAIL, 0);
    rb24sim_inject(RB24SIM_GET_SIZE, 2, RB24SIM_SIZE, 3);
    rb24sim_inject(RB24SIM_OPEN, 1, RB24SIM_FAIL, 0);
    rb24sim_clear_faults();
    EXPECT_EQ(read_outcome(handle), '4');
    EXPECT_EQ(get_size(handle).value, sim_test::device_size);
    EXPECT_EQ(get_size(handle).value, sim_test::device_size);
    EXPECT_EQ(attempt_open(handle), 1);
}

} // namespace
} // namespace simtest
