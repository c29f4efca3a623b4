// Records on the device: the slots' bytes as the format gives them in every
// layout, the CRC in use, areas that were never written, and generations
// that wrap around.
#include "record_fixture.h"

using namespace regions;

namespace {

constexpr razaziz_record_area area = {0x40, 112}; // slots of 56 bytes, 40 of payload
const bytes first = record_model::payload(40, 1);
const bytes second = record_model::payload(7, 2);

class record_layout : public record_test, public ::testing::WithParamInterface<layout_mode> {
  protected:
    uint32_t mode() const { return GetParam().mode; }

    // Puts a slot's logical bytes into the image, in every bank.
    void put_slot(bytes &image, uint32_t slot, const bytes &logical) const {
        put(image, mode(), record_model::slot_offset(area, slot), logical);
    }
};

TEST(record_crc, is_the_standard_crc32) {
    const std::string check = "123456789";
    EXPECT_EQ(record_model::crc32_of(bytes(check.begin(), check.end())), 0xCBF43926u);
    EXPECT_EQ(record_model::crc32_of({}), 0u);
}

TEST(record_size, is_two_slots_of_header_and_capacity_in_double_words) {
    EXPECT_EQ(razaziz_record_size(0), 32u);
    EXPECT_EQ(razaziz_record_size(1), 40u);
    EXPECT_EQ(razaziz_record_size(40), 112u);
    EXPECT_EQ(razaziz_record_size(41), 120u);
    EXPECT_EQ(razaziz_record_size(0x7FFFFFE0u), 0xFFFFFFE0u);
    EXPECT_EQ(razaziz_record_size(0x7FFFFFF0u), 0u) << "two slots pass 2^32 - 1";
    EXPECT_EQ(razaziz_record_size(UINT32_MAX), 0u);
}

// Format: an empty record of generation 1 in slot 0, every other byte of the
// slots zero; each write then takes the other slot and the next generation,
// and a neighbour of the area keeps its bytes.
TEST_P(record_layout, each_write_fills_the_other_slot_as_the_format_says) {
    poke_logical(mode(), MiB, area.offset - 2, {0xA1, 0xA2});
    poke_logical(mode(), MiB, area.offset, bytes(area.size + 2, 0x5C));
    configure(mode());
    bytes image = peek(0, MiB);

    const razaziz_record_result formatted = format(area);
    EXPECT_EQ(formatted.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(formatted.generation, 1u);
    EXPECT_EQ(formatted.slot, 0u);
    put(image, mode(), area.offset, bytes(area.size, 0));
    put_slot(image, 0, record_model::slot_image(1, {}));
    EXPECT_TRUE(device_is(image));

    const razaziz_record_result w1 = write(area, first);
    EXPECT_EQ(w1.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(w1.generation, 2u);
    EXPECT_EQ(w1.slot, 1u);
    EXPECT_EQ(w1.length, 40u);
    put_slot(image, 1, record_model::slot_image(2, first));
    EXPECT_TRUE(device_is(image));

    const razaziz_record_result w2 = write(area, second);
    EXPECT_EQ(w2.generation, 3u);
    EXPECT_EQ(w2.slot, 0u);
    put_slot(image, 0, record_model::slot_image(3, second));
    EXPECT_TRUE(device_is(image));

    const read_back got = read(area, 40);
    EXPECT_EQ(got.result.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(got.result.generation, 3u);
    EXPECT_EQ(got.result.slot, 0u);
    EXPECT_EQ(got.payload, second);

    razaziz_record_slot slots[2];
    razaziz_record_result examined{};
    EXPECT_EQ(razaziz_record_examine(&area, slots, &examined), RAZAZIZ_RECORD_OK);
    EXPECT_EQ(examined.slot, 0u);
    EXPECT_EQ(examined.generation, 3u);
    EXPECT_EQ(examined.length, 7u);
    const uint32_t generations[] = {3, 2};
    const uint32_t lengths[] = {7, 40};
    for (uint32_t slot : {0u, 1u}) {
        EXPECT_EQ(slots[slot].offset, area.offset + 56 * slot);
        EXPECT_EQ(slots[slot].capacity, 40u);
        EXPECT_EQ(slots[slot].state, RAZAZIZ_SLOT_VALID);
        EXPECT_EQ(slots[slot].generation, generations[slot]);
        EXPECT_EQ(slots[slot].length, lengths[slot]);
    }
}

// Zeros, as a new device holds, and 0xFF, as an erased one does.
TEST_P(record_layout, an_area_never_written_holds_no_record) {
    for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
        SCOPED_TRACE(int{fill});
        fresh_library();
        poke_logical(mode(), MiB, area.offset, bytes(area.size, fill));
        if (is_dual(mode()))
            poke_logical(mode(), MiB, area.offset, bytes(area.size, fill), 1);
        configure(mode());
        EXPECT_EQ(read(area, 40).result.status, RAZAZIZ_RECORD_NO_RECORD);
        razaziz_record_slot slots[2];
        EXPECT_EQ(razaziz_record_examine(&area, slots, nullptr), RAZAZIZ_RECORD_NO_RECORD);
        EXPECT_EQ(slots[0].state, RAZAZIZ_SLOT_NO_TAG);
        EXPECT_EQ(slots[1].state, RAZAZIZ_SLOT_NO_TAG);

        const razaziz_record_result w = write(area, first);
        EXPECT_EQ(w.status, RAZAZIZ_RECORD_OK);
        EXPECT_EQ(w.generation, 1u);
        EXPECT_EQ(w.slot, 0u);
        EXPECT_EQ(read(area, 40).payload, first);
    }
}

INSTANTIATE_TEST_SUITE_P(layouts, record_layout, ::testing::ValuesIn(layout_modes), layout_name);

struct generations {
    uint32_t slot0;
    uint32_t slot1;
    uint32_t newest; // the slot a read returns
};

void PrintTo(const generations &g, std::ostream *os) {
    *os << std::hex << g.slot0 << " and " << g.slot1;
}

class generation_wrap : public record_test, public ::testing::WithParamInterface<generations> {};

// A generation is newer when it lies less than half the number range ahead,
// so counting goes on through 0xFFFFFFFF to 0; slot 0 is taken when neither
// is newer.
TEST_P(generation_wrap, the_newer_generation_is_read_and_the_next_one_written) {
    const generations g = GetParam();
    const bytes zero = record_model::payload(8, 10);
    const bytes one = record_model::payload(8, 11);
    poke(record_model::slot_offset(area, 0), record_model::slot_image(g.slot0, zero));
    poke(record_model::slot_offset(area, 1), record_model::slot_image(g.slot1, one));
    configure(0);

    const read_back got = read(area, 40);
    const uint32_t newest = g.newest == 0 ? g.slot0 : g.slot1;
    EXPECT_EQ(got.result.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(got.result.slot, g.newest);
    EXPECT_EQ(got.result.generation, newest);
    EXPECT_EQ(got.payload, g.newest == 0 ? zero : one);

    const bytes next = record_model::payload(12, 12);
    const razaziz_record_result w = write(area, next);
    EXPECT_EQ(w.slot, 1 - g.newest);
    EXPECT_EQ(w.generation, newest + 1);
    const read_back after = read(area, 40);
    EXPECT_EQ(after.result.generation, newest + 1);
    EXPECT_EQ(after.payload, next);
}

INSTANTIATE_TEST_SUITE_P(pairs, generation_wrap,
                         ::testing::Values(generations{1, 2, 1}, generations{3, 2, 0},
                                           generations{0xFFFFFFFE, 0xFFFFFFFF, 1},
                                           generations{0xFFFFFFFF, 0, 1},
                                           generations{0, 0xFFFFFFFF, 0},
                                           generations{0x7FFFFFFF, 0x80000000, 1},
                                           generations{0x80000001, 0, 1},
                                           generations{0, 0x80000000, 0}, generations{5, 5, 0}));

} // namespace
