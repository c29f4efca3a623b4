// The exception log at the start of the SAS area: a count byte naming the
// slot written last and 127 slots used as a ring.
#include <utility>

#include "layout_model.h"

using namespace regions;

namespace {

using lines = std::vector<std::string>;

// Area offset 0 holds the count and offset n holds slot n, so a slot number serves directly as an
// index into the expected log.
constexpr uint32_t log_bytes = 128;

class exception_log : public region_test, public ::testing::WithParamInterface<layout_mode> {
  protected:
    uint32_t mode() const { return GetParam().mode; }

    // Registering takes 4096 bytes off the reported size in each layout, though the area holds
    // only 2048 logical bytes when mirrored: 1048576 becomes 1044480 in the plain layout, 524288
    // becomes 520192 in the mirrored one. A failed ASSERT leaves this helper only; the test that
    // called it goes on.
    void set_apart() {
        configure(mode());
        ASSERT_EQ(sram().vem_sas_registration(), 0);
        ASSERT_EQ(sram().vem_sram_size(),
                  static_cast<int32_t>(logical_size(mode(), MiB) - area_device_bytes));
    }
    // The call returns 0 even when a transfer fails, as failing_append below shows, so a caller
    // must check the stored bytes to learn whether the code was logged.
    void append(uint32_t code) const { EXPECT_EQ(sram().vem_sram_writeexception(code), 0); }
};

TEST_P(exception_log, AppendStoresTheLowByteOfTheCode) {
    set_apart();
    // The whole device is captured before the append, so a byte changed anywhere outside the log
    // fails the comparison too.
    bytes expected = peek(0, MiB);
    append(300);
    // 300 is 0x12C, whose low byte is 0x2C, or 44. The count was 0, so the code lands in slot 1
    // and the count becomes 1.
    put_area(expected, mode(), 0, {1, 44});
    EXPECT_TRUE(device_is(expected));
    EXPECT_EQ(read_SAS(0, 3), (bytes{1, 44, 0}));
}

// Every log byte keeps device bytes of its own, in every copy: the whole
// device matches the log written so far.
TEST_P(exception_log, FillsTheRingThenWrapsToSlotOne) {
    set_apart();
    bytes expected = peek(0, MiB);
    bytes log(log_bytes, 0);
    for (uint32_t slot = 1; slot <= 127; ++slot) {
        // The cast wraps modulo 256: slot 1 gets 255, slot 2 gets 4 and slot 127 gets 117. As 5 is
        // odd, no two slots share a code, and none is 0, so a misplaced or missing append shows.
        const auto code = static_cast<uint8_t>(slot * 5 + 250);
        append(code);
        log[slot] = code;
    }
    log[0] = 127;
    put_area(expected, mode(), 0, log);
    EXPECT_TRUE(device_is(expected));
    EXPECT_EQ(read_SAS(0, log_bytes), log);

    // With the count at 127 the next slot is 1 again, not 128, which would lie outside the log.
    // 0x1C8 is cut to 0xC8.
    append(0x1C8);
    log[0] = 1;
    log[1] = 0xC8;
    put_area(expected, mode(), 0, log);
    EXPECT_TRUE(device_is(expected)) << "slot 1 overwritten, slots 2 to 127 kept";
    // A second append after the wrap shows that the ring goes on from the new count, 1, to slot 2.
    append(0xAB);
    log[0] = 2;
    log[2] = 0xAB;
    EXPECT_EQ(read_SAS(0, log_bytes), log);
}

// A count of 128 to 255 is never written by an append; it starts the ring
// again, and nothing outside the log's 128 bytes changes.
TEST_P(exception_log, DamagedCountStartsTheRingAgain) {
    set_apart();
    const uint32_t size = area_size(mode());
    // Everything behind the count is filled with a non-zero byte, so a stray write or a clearing
    // of the old slots would be seen.
    ASSERT_EQ(write_SAS(1, bytes(size - 1, 0xEE)), static_cast<int32_t>(size - 1));
    bytes area(size, 0xEE);
    for (uint32_t count = 128; count <= 255; ++count) {
        SCOPED_TRACE("count " + std::to_string(count));
        ASSERT_EQ(write_SAS(0, {static_cast<uint8_t>(count)}), 1);
        // The XOR gives each count a different code, 0xDA for 128, so slot 1 must change in every
        // round and a skipped append cannot pass on the previous round's byte.
        append(count ^ 0x5A);
        area[0] = 1;
        area[1] = static_cast<uint8_t>(count ^ 0x5A);
        ASSERT_EQ(read_SAS(0, size), area);
    }
    // Bytes outside the area are expected to be zero still, and put_area sets both copies and both
    // banks where the layout has them.
    bytes expected(MiB, 0);
    put_area(expected, mode(), 0, area);
    EXPECT_TRUE(device_is(expected));
}

INSTANTIATE_TEST_SUITE_P(Layouts, exception_log, ::testing::ValuesIn(layout_modes), layout_name);

// ---- Appends whose transfers fail --------------------------------------

// A request line at the area's device base + delta.
std::string at(const char *verb, uint32_t delta, const char *rest = "") {
    // The base is 1048576 - 4096 = 1044480, so at("read", 0, " 1") gives "read 1044480 1". Delta
    // counts device bytes, not logical ones.
    return std::string(verb) + " " + std::to_string(MiB - area_device_bytes + delta) + rest;
}

struct append_fault {
    const char *name;
    uint32_t mode;
    uint32_t request; // 0: no fault
    // Counts requests of the chosen kind only, from 1: the code's positioning is the second
    // set-offset, yet its write is the first write.
    uint32_t nth;
    uint32_t fault;
    uint32_t value;
    lines seen;
    bool code_written;
    bool count_written;
};

class failing_append : public region_test, public ::testing::WithParamInterface<append_fault> {};

// The count comes first: without it nothing is written. The count follows
// only a code that was written.
TEST_P(failing_append, WritesTheCountOnlyAfterTheCode) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const append_fault c = GetParam();
    configure(c.mode);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    // A count of 4 is placed in every copy, so the append must aim at slot 5 and then store 5 as
    // the count.
    poke_logical(c.mode, MiB, area_start(c.mode, MiB), {4});
    // Drops the requests made by the setup, so that the trace compared below holds those of the
    // append alone.
    forget_requests();
    if (c.request != 0)
        rb24sim_inject(c.request, c.nth, c.fault, c.value);

    // The result is 0 in the faulty rows as well, so only the request trace and the device bytes
    // tell the cases apart.
    EXPECT_EQ(sram().vem_sram_writeexception(0x3C), 0);
    EXPECT_EQ(requests(), c.seen);
    bytes expected(MiB, 0);
    put_area(expected, c.mode, 0, {static_cast<uint8_t>(c.count_written ? 5 : 4)});
    put_area(expected, c.mode, 5, {static_cast<uint8_t>(c.code_written ? 0x3C : 0)});
    EXPECT_TRUE(device_is(expected));
}

// Both modes include SRAM_MODE_DIRECT, so the append's reads and writes reach the driver and
// appear in the trace instead of being served from a kept copy.
const uint32_t plain = SRAM_MODE_DIRECT;
const uint32_t mirror = SRAM_MODE_MIRROR | SRAM_MODE_DIRECT;

const lines plain_count_read = {at("set", 0), at("read", 0, " 1")};
// The mirrored count is read as 4 device bytes, because its two copies lie 2 bytes apart in one
// double-word.
const lines mirrored_count_read = {at("set", 0), at("read", 0, " 4")};

// The head is taken by value, so the shared prefixes above stay unchanged from row to row.
lines plus(lines head, const lines &tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The lines come last here but before the two flags in append_fault, so the initialiser reorders
// them; a change to the struct's field order must be matched here.
append_fault row(const char *name, uint32_t mode, uint32_t request, uint32_t nth, uint32_t fault,
                 uint32_t value, bool code_written, bool count_written, lines seen) {
    return {name, mode, request, nth, fault, value, std::move(seen), code_written, count_written};
}

// In each faulty row the trace ends at the failed request, which shows that nothing is retried or
// sent afterwards. A suffix of "=0" marks a short transfer that moved no bytes.
INSTANTIATE_TEST_SUITE_P(
    Faults, failing_append,
    ::testing::Values(
        row("plain_none", plain, 0, 0, 0, 0, true, true,
            plus(plain_count_read,
                 {at("set", 5), at("write", 5, " 1"), at("set", 0), at("write", 0, " 1")})),
        row("count_positioning_fails", plain, RB24SIM_SET_OFFSET, 1, RB24SIM_FAIL, 0, false, false,
            {at("set", 0, " fail")}),
        row("count_positioning_status", plain, RB24SIM_SET_OFFSET, 1, RB24SIM_STATUS, 7, false,
            false, {at("set", 0)}),
        row("count_read_fails", plain, RB24SIM_READ, 1, RB24SIM_FAIL, 0, false, false,
            {at("set", 0), at("read", 0, " 1 fail")}),
        row("count_read_short", plain, RB24SIM_READ, 1, RB24SIM_SHORT, 0, false, false,
            {at("set", 0), at("read", 0, " 1=0")}),
        row("code_positioning_fails", plain, RB24SIM_SET_OFFSET, 2, RB24SIM_FAIL, 0, false, false,
            plus(plain_count_read, {at("set", 5, " fail")})),
        row("code_write_fails", plain, RB24SIM_WRITE, 1, RB24SIM_FAIL, 0, false, false,
            plus(plain_count_read, {at("set", 5), at("write", 5, " 1 fail")})),
        row("code_write_short", plain, RB24SIM_WRITE, 1, RB24SIM_SHORT, 0, false, false,
            plus(plain_count_read, {at("set", 5), at("write", 5, " 1=0")})),
        row("count_write_fails", plain, RB24SIM_WRITE, 2, RB24SIM_FAIL, 0, true, false,
            plus(plain_count_read,
                 {at("set", 5), at("write", 5, " 1"), at("set", 0), at("write", 0, " 1 fail")})),
        // Mirrored: slot 5 is the high byte of the word in the double-word 8
        // device bytes up; each one-byte write reads its double-word first.
        row("mirrored_none", mirror, 0, 0, 0, 0, true, true,
            plus(mirrored_count_read,
                 {at("set", 8), at("read", 8, " 4"), at("set", 8), at("write", 8, " 4"),
                  at("set", 0), at("read", 0, " 4"), at("set", 0), at("write", 0, " 4")})),
        row("mirrored_count_read_fails", mirror, RB24SIM_READ, 1, RB24SIM_FAIL, 0, false, false,
            {at("set", 0), at("read", 0, " 4 fail")}),
        row("mirrored_code_edge_read_fails", mirror, RB24SIM_READ, 2, RB24SIM_FAIL, 0, false, false,
            plus(mirrored_count_read, {at("set", 8), at("read", 8, " 4 fail")})),
        row("mirrored_code_write_fails", mirror, RB24SIM_WRITE, 1, RB24SIM_FAIL, 0, false, false,
            plus(mirrored_count_read,
                 {at("set", 8), at("read", 8, " 4"), at("set", 8), at("write", 8, " 4 fail")}))),
    [](const ::testing::TestParamInfo<append_fault> &p) { return std::string(p.param.name); });

class log_copies : public region_test {};

// In the mirrored layout a count whose two copies differ cannot be read, so
// nothing is appended; without the comparison copy 1 counts.
TEST_F(log_copies, CountCopiesThatDiffer) {
    // The poke below sets copy 1 of the count to 3 and copy 2, two bytes up, to 9. The zero bytes
    // between and after them are the copies of slot 1.
    const uint32_t count_at = MiB - area_device_bytes;
    for (const uint32_t mode : {SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, SRAM_MODE_NOCHECK}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        reload();
        attach(MiB);
        configure(mode);
        ASSERT_EQ(sram().vem_sas_registration(), 0);
        poke(count_at, {3, 0, 9, 0});
        if (!(mode & SRAM_MODE_DIRECT))
            configure(mode | SRAM_MODE_DIRECT); // read the poked bytes
        EXPECT_EQ(sram().vem_sram_writeexception(0x61), 0);
        if (mode & SRAM_MODE_NOCHECK) {
            // Copy 1's 3 becomes 4 and is written to both copies, so they agree again after the
            // append.
            EXPECT_EQ(peek(count_at, 4), (bytes{4, 0, 4, 0}));
            // Area offset 4 begins at device byte 8, since each logical word takes 4 device bytes;
            // its copies are bytes 8 and 10.
            EXPECT_EQ(peek(count_at + 4 * 2, 4), (bytes{0x61, 0, 0x61, 0})) << "slot 4";
        } else {
            EXPECT_EQ(peek(count_at, 4), (bytes{3, 0, 9, 0}));
            // These 12 device bytes hold slots 2 to 7, so slot 4, where a count of 3 would lead,
            // is seen to be empty.
            EXPECT_EQ(peek(count_at + 4, 12), bytes(12, 0));
        }
    }
}

// Dual-bank layout: the count comes from bank A's copy; code and count go to
// both copies, the count only after the code reached both.
TEST_F(log_copies, DualBankCountFromBankA) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const uint32_t mode = SRAM_MODE_DUAL | SRAM_MODE_DIRECT;
    const uint32_t start = area_start(mode, MiB);
    // Each bank's area ends its half of the device: bank A's starts at 524288 - 4096 = 520192,
    // bank B's at 1044480.
    const uint32_t a = MiB / 2 - area_device_bytes;
    const uint32_t b = MiB - area_device_bytes;
    auto line = [](const char *verb, uint32_t offset, const char *rest) {
        return std::string(verb) + " " + std::to_string(offset) + rest;
    };
    struct dual_case {
        const char *name;
        uint32_t request;
        uint32_t nth;
        bool code_a, code_b, count_a, count_b;
    };
    // Bank A is written first, so write 1 is its code and write 2 bank B's. A failure in bank A
    // does not stop bank B's code, but either failure holds back both counts.
    const dual_case cases[] = {
        {"no fault", 0, 0, true, true, true, true},
        {"count read of bank A fails", RB24SIM_READ, 1, false, false, false, false},
        {"code write of bank A fails", RB24SIM_WRITE, 1, false, true, false, false},
        {"code write of bank B fails", RB24SIM_WRITE, 2, true, false, false, false},
    };
    for (const dual_case &c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        attach(MiB);
        configure(mode);
        ASSERT_EQ(sram().vem_sas_registration(), 0);
        // The banks get different counts so that the slot chosen reveals the source: bank A's 5
        // leads to slot 6, bank B's 9 would lead to slot 10.
        poke_logical(mode, MiB, start, {5}, 0);
        poke_logical(mode, MiB, start, {9}, 1);
        forget_requests();
        if (c.request != 0)
            rb24sim_inject(c.request, c.nth, RB24SIM_FAIL, 0);

        EXPECT_EQ(sram().vem_sram_writeexception(0x77), 0);
        if (c.request == 0) {
            // Slot 6 lies in the double-word 12 device bytes above the count's.
            EXPECT_EQ(requests(),
                      (lines{line("set", a, ""), line("read", a, " 4"), line("set", a + 12, ""),
                             line("read", a + 12, " 4"), line("set", a + 12, ""),
                             line("write", a + 12, " 4"), line("set", b + 12, ""),
                             line("read", b + 12, " 4"), line("set", b + 12, ""),
                             line("write", b + 12, " 4"), line("set", a, ""), line("read", a, " 4"),
                             line("set", a, ""), line("write", a, " 4"), line("set", b, ""),
                             line("read", b, " 4"), line("set", b, ""), line("write", b, " 4")}));
        }
        EXPECT_EQ(area_bytes(mode, MiB, 0, 8, 0), (bytes{uint8_t(c.count_a ? 6 : 5), 0, 0, 0, 0, 0,
                                                         uint8_t(c.code_a ? 0x77 : 0), 0}));
        // When the append succeeds, bank B's 9 is replaced by 6, not raised to 10, so both banks
        // end with the same count.
        EXPECT_EQ(area_bytes(mode, MiB, 0, 8, 1), (bytes{uint8_t(c.count_b ? 6 : 9), 0, 0, 0, 0, 0,
                                                         uint8_t(c.code_b ? 0x77 : 0), 0}));
    }
}

} // namespace
