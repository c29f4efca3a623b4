// Slots damaged behind the library's back: a read passes over a slot that
// is not a whole record and returns the other one, examine says what is
// wrong, and the next write replaces the damaged slot.
#include <functional>

#include "record_fixture.h"

using namespace regions;

namespace {

constexpr razaziz_record_area area = {0x200, 112};
const bytes older = record_model::payload(40, 1); // generation 2, slot 1
const bytes newer = record_model::payload(24, 2); // generation 3, slot 0

// Logical offsets within slot 0, which holds the newer record.
constexpr uint32_t tag_byte = 1;
constexpr uint32_t generation_byte = 4;
constexpr uint32_t length_byte = 10;
constexpr uint32_t payload_byte = 16 + 7;

struct damage {
    const char *name;
    uint32_t at;   // logical offset within slot 0
    uint8_t value; // what the byte becomes
    enum { every_copy, copy_2, bank_b, bank_a } where;
    razaziz_record_slot_state state; // of slot 0 afterwards, as examine tells it
    bool newer_survives;             // a read still returns the newer record
};

void PrintTo(const damage &d, std::ostream *os) {
    *os << d.name;
}

const damage damages[] = {
    {"payload", payload_byte, 0x00, damage::every_copy, RAZAZIZ_SLOT_BAD_CRC, false},
    {"generation", generation_byte, 0x07, damage::every_copy, RAZAZIZ_SLOT_BAD_CRC, false},
    {"tag", tag_byte, 0x00, damage::every_copy, RAZAZIZ_SLOT_NO_TAG, false},
    {"length", length_byte, 0x01, damage::every_copy, RAZAZIZ_SLOT_BAD_LENGTH, false},
    {"one copy of a payload word", payload_byte, 0x00, damage::copy_2, RAZAZIZ_SLOT_UNREADABLE,
     false},
    {"bank B's payload", payload_byte, 0x00, damage::bank_b, RAZAZIZ_SLOT_BAD_CRC, false},
    {"bank A's payload", payload_byte, 0x00, damage::bank_a, RAZAZIZ_SLOT_VALID, true},
};

// Whether the damage means something in the layout.
bool applies(const damage &d, uint32_t mode) {
    if (d.where == damage::copy_2)
        return is_mirrored(mode) && !(mode & SRAM_MODE_NOCHECK);
    if (d.where == damage::bank_a || d.where == damage::bank_b)
        return is_dual(mode);
    return true;
}

std::vector<std::tuple<layout_mode, damage>> damages_by_layout() {
    std::vector<std::tuple<layout_mode, damage>> cases;
    for (const layout_mode &l : layout_modes)
        for (const damage &d : damages)
            if (applies(d, l.mode))
                cases.emplace_back(l, d);
    return cases;
}

class damaged_slot : public record_test,
                     public ::testing::WithParamInterface<std::tuple<layout_mode, damage>> {
  protected:
    uint32_t mode() const { return std::get<0>(GetParam()).mode; }

    void apply(const damage &d) const {
        const uint32_t logical = area.offset + d.at;
        for (uint32_t bank = 0; bank < bank_count(mode()); ++bank) {
            if ((d.where == damage::bank_a && bank != 0) ||
                (d.where == damage::bank_b && bank != 1))
                continue;
            std::vector<uint32_t> copies = copies_of(mode(), MiB, logical, bank);
            if (d.where == damage::copy_2)
                copies.erase(copies.begin());
            for (uint32_t at : copies)
                poke(at, {d.value});
        }
    }
};

TEST_P(damaged_slot, a_read_passes_over_it_and_a_write_replaces_it) {
    const damage &d = std::get<1>(GetParam());
    configure(mode());
    ASSERT_EQ(format(area).status, RAZAZIZ_RECORD_OK);
    ASSERT_EQ(write(area, older).generation, 2u);
    ASSERT_EQ(write(area, newer).generation, 3u);
    apply(d);
    fresh_library();
    configure(mode());

    razaziz_record_slot slots[2];
    razaziz_record_result examined{};
    razaziz_record_examine(&area, slots, &examined);
    EXPECT_EQ(slots[0].state, d.state);
    EXPECT_EQ(slots[1].state, RAZAZIZ_SLOT_VALID);
    EXPECT_EQ(slots[1].generation, 2u);
    EXPECT_EQ(slots[1].length, 40u);

    const read_back got = read(area, 40);
    EXPECT_EQ(got.result.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(examined.generation, got.result.generation);
    if (d.newer_survives) {
        EXPECT_EQ(got.result.generation, 3u);
        EXPECT_EQ(got.payload, newer);
        return;
    }
    EXPECT_EQ(got.result.generation, 2u);
    EXPECT_EQ(got.result.slot, 1u);
    EXPECT_EQ(got.payload, older);

    // The damaged slot is the one that does not hold the newest valid record.
    const bytes older_slot = peek(0, MiB);
    const bytes replacement = record_model::payload(33, 3);
    const razaziz_record_result w = write(area, replacement);
    EXPECT_EQ(w.slot, 0u);
    EXPECT_EQ(w.generation, 3u);
    const read_back after = read(area, 40);
    EXPECT_EQ(after.result.generation, 3u);
    EXPECT_EQ(after.payload, replacement);
    bytes image = older_slot;
    put(image, mode(), area.offset, record_model::slot_image(3, replacement));
    EXPECT_TRUE(device_is(image)) << "only the damaged slot was written";
}

INSTANTIATE_TEST_SUITE_P(
    damages, damaged_slot, ::testing::ValuesIn(damages_by_layout()),
    [](const ::testing::TestParamInfo<std::tuple<layout_mode, damage>> &param) {
        std::string name =
            std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// A payload longer than the pieces a write checks at a time: damage far into
// it is found, by a read into its buffer, by a read into a shorter one, and
// by the write that must choose the slot.
TEST_F(record_test, damage_deep_in_a_long_payload_is_found) {
    const razaziz_record_area long_area = {0x1000, razaziz_record_size(1000)};
    const bytes first = record_model::payload(1000, 5);
    const bytes second = record_model::payload(999, 6);
    configure(SRAM_MODE_MIRROR);
    ASSERT_EQ(write(long_area, first).slot, 0u);
    ASSERT_EQ(write(long_area, second).slot, 1u);
    poke_logical(SRAM_MODE_MIRROR, MiB, record_model::slot_offset(long_area, 1) + 16 + 900,
                 {0x00, 0x00});
    fresh_library();
    configure(SRAM_MODE_MIRROR);

    EXPECT_EQ(read(long_area, 1000).payload, first);
    const read_back short_buffer = read(long_area, 10);
    EXPECT_EQ(short_buffer.result.status, RAZAZIZ_RECORD_TOO_LARGE);
    EXPECT_EQ(short_buffer.result.generation, 1u);
    EXPECT_EQ(short_buffer.result.length, 1000u);
    const razaziz_record_result w = write(long_area, second);
    EXPECT_EQ(w.slot, 1u);
    EXPECT_EQ(w.generation, 2u);
    EXPECT_EQ(read(long_area, 1000).payload, second);
}

// Where a slot cannot be read (a device error, or torn words) and the other
// holds no record, a read cannot tell whether a record is there: it reports
// the failed call. A write replaces the unreadable slot; with neither slot
// readable only a format does.
TEST_F(record_test, an_unreadable_slot_is_reported_and_written_over) {
    const uint32_t mode = SRAM_MODE_MIRROR | SRAM_MODE_DIRECT;
    configure(mode);
    ASSERT_EQ(write(area, older).slot, 0u);
    poke(copies_of(mode, MiB, area.offset + payload_byte, 0)[1], {0xEE});
    const read_back got = read(area, 40);
    EXPECT_EQ(got.result.status, RAZAZIZ_RECORD_CALL_FAILED);
    EXPECT_STREQ(got.result.failed_call, "vem_sram_read");
    EXPECT_EQ(got.result.call_result, 0);

    const razaziz_record_result w = write(area, newer);
    EXPECT_EQ(w.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(w.slot, 0u);
    EXPECT_EQ(w.generation, 1u);
    EXPECT_EQ(read(area, 40).payload, newer);

    // Both slots' headers unreadable: nothing is written.
    for (uint32_t slot : {0u, 1u})
        poke(copies_of(mode, MiB, record_model::slot_offset(area, slot), 0)[1], {0xEE});
    const bytes before = peek(0, MiB);
    const razaziz_record_result refused = write(area, older);
    EXPECT_EQ(refused.status, RAZAZIZ_RECORD_CALL_FAILED);
    EXPECT_STREQ(refused.failed_call, "vem_sram_read");
    EXPECT_TRUE(device_is(before));

    const razaziz_record_result formatted = format(area);
    EXPECT_EQ(formatted.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(formatted.generation, 1u);
    const read_back empty = read(area, 40);
    EXPECT_EQ(empty.result.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(empty.result.length, 0u);
}

// Device errors: a failed read of the only record's slot is reported with
// its result, one of the other slot is not needed, and a failed write names
// vem_sram_write and leaves the record before it.
TEST_F(record_test, failed_requests_name_the_call) {
    RAZAZIZ_NEEDS_SIMULATOR();
    configure(SRAM_MODE_DIRECT);
    ASSERT_EQ(write(area, older).slot, 0u);
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_FAIL, 0);
    const read_back failed = read(area, 40);
    EXPECT_EQ(failed.result.status, RAZAZIZ_RECORD_CALL_FAILED);
    EXPECT_STREQ(failed.result.failed_call, "vem_sram_read");
    EXPECT_EQ(failed.result.call_result, 0);
    rb24sim_inject(RB24SIM_READ, 2, RB24SIM_FAIL, 0);
    EXPECT_EQ(read(area, 40).payload, older);

    rb24sim_inject(RB24SIM_WRITE, 1, RB24SIM_SHORT, 3);
    const razaziz_record_result w = write(area, newer);
    EXPECT_EQ(w.status, RAZAZIZ_RECORD_CALL_FAILED);
    EXPECT_STREQ(w.failed_call, "vem_sram_write");
    EXPECT_EQ(w.call_result, 0);
    EXPECT_EQ(w.generation, 2u);
    EXPECT_EQ(w.slot, 1u);
    EXPECT_EQ(read(area, 40).payload, older);
}

} // namespace
