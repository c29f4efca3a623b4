// Areas that cannot hold a record, and payloads that do not fit: refused
// before anything is written.
#include "record_fixture.h"

using namespace regions;

namespace {

using lines = std::vector<std::string>;

struct bad_area {
    const char *what;
    razaziz_record_area area;
};

void PrintTo(const bad_area &b, std::ostream *os) {
    *os << b.what;
}

// The plain layout on the fixture's 1 MiB device.
constexpr uint32_t logical = MiB;

class refused_area : public record_test, public ::testing::WithParamInterface<bad_area> {};

// Told without a device request, by every function.
TEST_P(refused_area, is_refused_without_a_request) {
    configure(SRAM_MODE_DIRECT);
    const razaziz_record_area &a = GetParam().area;
    const bytes payload = record_model::payload(4, 1);
    razaziz_record_slot slots[2];
    uint8_t buffer[8];
    EXPECT_EQ(razaziz_record_format(&a, nullptr), RAZAZIZ_RECORD_BAD_AREA);
    EXPECT_EQ(razaziz_record_write(&a, payload.data(), 4, nullptr), RAZAZIZ_RECORD_BAD_AREA);
    EXPECT_EQ(razaziz_record_read(&a, buffer, sizeof buffer, nullptr), RAZAZIZ_RECORD_BAD_AREA);
    EXPECT_EQ(razaziz_record_examine(&a, slots, nullptr), RAZAZIZ_RECORD_BAD_AREA);
    EXPECT_EQ(requests(), lines{});
}

INSTANTIATE_TEST_SUITE_P(areas, refused_area,
                         ::testing::Values(bad_area{"odd offset", {0x41, 64}},
                                           bad_area{"smaller than an empty record's", {0x40, 31}},
                                           bad_area{"one byte past the store", {logical - 63, 64}},
                                           bad_area{"past the store", {logical, 64}},
                                           bad_area{"past 2^32", {0xFFFFFFC0u, 0x80}},
                                           bad_area{"as large as 2^32", {0, 0xFFFFFFFFu}}));

// The smallest area holds an empty record; one at the end of the store works.
TEST_F(record_test, areas_that_just_fit_hold_records) {
    configure(0);
    const razaziz_record_area smallest = {0, razaziz_record_size(0)};
    EXPECT_EQ(write(smallest, {}).status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(write(smallest, {1}).status, RAZAZIZ_RECORD_TOO_LARGE);
    EXPECT_EQ(read(smallest, 0).result.status, RAZAZIZ_RECORD_OK);

    const razaziz_record_area last = {logical - 64, 64};
    const bytes payload = record_model::payload(16, 5);
    EXPECT_EQ(write(last, payload).status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(write(last, payload).status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(read(last, 16).payload, payload);
}

// After the SAS area is set apart, the top 4096 bytes of the store are out of
// the ordinary functions' reach: an area there, whole or in part, fails with
// the call that refused it and is never written, not even its lower slot.
TEST_F(record_test, an_area_in_the_sas_area_fails_and_stays_unwritten) {
    configure(SRAM_MODE_DIRECT);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    ASSERT_EQ(sram().vem_sram_size(), static_cast<int32_t>(logical - 4096));
    const bytes payload = record_model::payload(16, 5);
    for (const razaziz_record_area a :
         {razaziz_record_area{logical - 256, 64}, razaziz_record_area{logical - 4096 - 32, 64}}) {
        SCOPED_TRACE(a.offset);
        const bytes before = peek(0, MiB);
        const razaziz_record_result r = read(a, 32).result;
        EXPECT_EQ(r.status, RAZAZIZ_RECORD_CALL_FAILED);
        EXPECT_STREQ(r.failed_call, "vem_sram_read");
        EXPECT_EQ(r.call_result, 0);
        const razaziz_record_result w = write(a, payload);
        EXPECT_EQ(w.status, RAZAZIZ_RECORD_CALL_FAILED);
        const razaziz_record_result f = format(a);
        EXPECT_EQ(f.status, RAZAZIZ_RECORD_CALL_FAILED);
        EXPECT_STREQ(f.failed_call, "vem_sram_write");
        EXPECT_TRUE(device_is(before));
    }
}

// A payload longer than the area's capacity is refused unwritten; a record
// longer than the read's buffer is told with its length and generation.
TEST_F(record_test, payloads_that_do_not_fit_are_told) {
    configure(SRAM_MODE_DIRECT);
    const razaziz_record_area a = {0x100, razaziz_record_size(40)};
    const razaziz_record_result refused = write(a, record_model::payload(41, 1));
    EXPECT_EQ(refused.status, RAZAZIZ_RECORD_TOO_LARGE);
    EXPECT_EQ(refused.length, 41u);
    EXPECT_EQ(requests(), lines{});

    const bytes payload = record_model::payload(40, 2);
    ASSERT_EQ(write(a, payload).status, RAZAZIZ_RECORD_OK);
    ASSERT_EQ(write(a, payload).status, RAZAZIZ_RECORD_OK);
    const read_back short_buffer = read(a, 39);
    EXPECT_EQ(short_buffer.result.status, RAZAZIZ_RECORD_TOO_LARGE);
    EXPECT_EQ(short_buffer.result.length, 40u);
    EXPECT_EQ(short_buffer.result.generation, 2u);
    EXPECT_EQ(short_buffer.result.slot, 1u);
    const read_back exact = read(a, 40);
    EXPECT_EQ(exact.result.status, RAZAZIZ_RECORD_OK);
    EXPECT_EQ(exact.payload, payload);
}

} // namespace
