// Power loss at every byte a record's write, a format or an area's first
// write sends to the device, in every layout: a program that starts anew
// reads the whole old record or the whole new one with its generation,
// never a mix, and its next write and read work.
#include <cstdio>
#include <functional>
#include <optional>

#include "record_fixture.h"

namespace {

using regions::layout_mode;

constexpr uint32_t device_size = 64 * 1024;
// Slots of 56 bytes (40 of payload), on an offset that is even but not a
// multiple of 4.
constexpr razaziz_record_area area = {0x102, 112};
constexpr uint32_t capacity = 40;

struct record {
    uint32_t generation;
    bytes payload;
};

struct scenario {
    const char *name;
    std::vector<bytes> written_before; // after a format; none: a zeroed area
    std::optional<bytes> cut_write;    // the write the power loss cuts; none: a format
    std::optional<record> old_record;  // what the area holds before it
    record new_record;                 // what it holds after it
};

const bytes payload_a1 = record_model::payload(40, 1);
const bytes payload_a2 = record_model::payload(40, 2);
const bytes payload_b = record_model::payload(33, 3);
const bytes payload_c = record_model::payload(20, 4);

// Format (generation 1), A1 (2, slot 1), A2 (3, slot 0): the cut write of B
// goes over A1, so a torn slot mixes two real records.
const scenario scenarios[] = {
    {"write", {payload_a1, payload_a2}, payload_b, record{3, payload_a2}, {4, payload_b}},
    {"format", {payload_a1, payload_a2}, std::nullopt, record{3, payload_a2}, {4, {}}},
    {"first write", {}, payload_a1, std::nullopt, {1, payload_a1}},
};

// A slot torn in the mirrored layouts fails vem_sram_read: an area whose
// first write was cut reads as unreadable there, not as holding no record.
enum class outcome { old_record, new_record, no_record, unreadable, wrong };

bool holds(const read_back &got, const record &want) {
    return got.result.status == RAZAZIZ_RECORD_OK && got.result.generation == want.generation &&
           got.payload == want.payload;
}

// What the cuts of one sweep left, counted.
struct tally {
    uint32_t cuts = 0;
    uint32_t counts[5] = {};
    uint32_t of(outcome o) const { return counts[static_cast<int>(o)]; }
};

class power_loss : public record_test, public ::testing::WithParamInterface<layout_mode> {
  protected:
    uint32_t mode() const { return GetParam().mode; }

    // A fresh device holding image and a fresh library in the mode.
    void start(const bytes &image) {
        attach(device_size);
        poke(0, image);
        fresh_library();
        configure(mode());
    }

    bytes prepared(const scenario &s) {
        start(bytes(device_size, 0));
        if (!s.written_before.empty()) {
            EXPECT_EQ(format(area).status, RAZAZIZ_RECORD_OK);
        }
        for (const bytes &payload : s.written_before)
            EXPECT_EQ(write(area, payload).status, RAZAZIZ_RECORD_OK);
        return peek(0, device_size);
    }

    razaziz_record_result run(const scenario &s) {
        return s.cut_write ? write(area, *s.cut_write) : format(area);
    }

    // What a fresh library reads after one cut; its next write and read
    // must work whatever it found.
    outcome judge(const scenario &s, bool completed) {
        fresh_library();
        configure(mode());
        const read_back got = read(area, capacity);
        outcome found = outcome::wrong;
        uint32_t next = 1;
        if (holds(got, s.new_record)) {
            found = outcome::new_record;
            next = s.new_record.generation + 1;
        } else if (completed) {
            ADD_FAILURE() << "the completed operation's record is not read: " << got.result;
        } else if (s.old_record && holds(got, *s.old_record)) {
            found = outcome::old_record;
            next = s.old_record->generation + 1;
        } else if (!s.old_record && got.result.status == RAZAZIZ_RECORD_NO_RECORD) {
            found = outcome::no_record;
        } else if (!s.old_record && got.result.status == RAZAZIZ_RECORD_CALL_FAILED &&
                   regions::is_mirrored(mode())) {
            EXPECT_STREQ(got.result.failed_call, "vem_sram_read");
            found = outcome::unreadable;
        } else {
            ADD_FAILURE() << "neither the old nor the new record: " << got.result;
        }
        const razaziz_record_result again = write(area, payload_c);
        EXPECT_EQ(again.status, RAZAZIZ_RECORD_OK) << again;
        EXPECT_EQ(again.generation, next);
        EXPECT_TRUE(holds(read(area, capacity), {next, payload_c}));
        return found;
    }

    // Cuts the power after 0, 1, 2, ... written bytes until the operation
    // completes with the power on.
    tally sweep(const scenario &s) {
        const bytes image = prepared(s);
        tally t;
        for (uint32_t n = 0;; ++n) {
            SCOPED_TRACE(std::string(s.name) + ", power cut after " + std::to_string(n) + " bytes");
            start(image);
            rb24sim_cut_power_after(n);
            const razaziz_record_result during = run(s);
            const bool completed = rb24sim_has_power() == 1;
            rb24sim_restore_power();
            if (completed) {
                EXPECT_EQ(during.status, RAZAZIZ_RECORD_OK) << during;
            } else {
                ++t.cuts;
                EXPECT_EQ(during.status, RAZAZIZ_RECORD_CALL_FAILED) << during;
                EXPECT_STREQ(during.failed_call, "vem_sram_write");
            }
            EXPECT_EQ(during.generation, s.new_record.generation);
            const outcome found = judge(s, completed);
            if (!completed)
                ++t.counts[static_cast<int>(found)];
            if (completed || ::testing::Test::HasFailure())
                return t;
        }
    }
};

// One row per layout and operation; the head once per run.
void print_table_head() {
    static bool printed = false;
    if (printed)
        return;
    printed = true;
    std::printf("| layout          | operation   | cuts |  old |  new | no record | unreadable | "
                "mixed or invented |\n"
                "|-----------------|-------------|------|------|------|-----------|------------|---"
                "----------------|\n");
}

TEST_P(power_loss, every_cut_leaves_the_old_or_the_new_record) {
    print_table_head();
    for (const scenario &s : scenarios) {
        const tally t = sweep(s);
        std::printf("| %-15s | %-11s | %4u | %4u | %4u | %9u | %10u | %17u |\n", GetParam().name,
                    s.name, t.cuts, t.of(outcome::old_record), t.of(outcome::new_record),
                    t.of(outcome::no_record), t.of(outcome::unreadable), t.of(outcome::wrong));
        EXPECT_EQ(t.of(outcome::wrong), 0u) << s.name;
        EXPECT_GT(t.cuts, 0u) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(layouts, power_loss, ::testing::ValuesIn(regions::layout_modes),
                         regions::layout_name);

} // namespace
