// The shipped record library, loaded as a program loads it, calling razaziz
// through its imports: a record kept across a power cut, and the slot's
// bytes as the format gives them.
#include "record_fixture.h"
#include "shipped/shipped_record.h"

namespace {

class shipped_record : public record_test {
  protected:
    void TearDown() override {
        unload_shipped_record();
        record_test::TearDown();
    }

    // A program started anew: both libraries loaded again.
    const record_api &restart(uint32_t mode) {
        unload_shipped_record();
        fresh_library();
        const record_api &lib = load_shipped_record();
        configure(mode);
        return lib;
    }
};

TEST_F(shipped_record, keeps_a_record_across_a_power_cut) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const uint32_t mode = SRAM_MODE_MIRROR;
    const record_api *lib = &restart(mode);
    const razaziz_record_area area = {0x80, lib->razaziz_record_size(32)};
    const bytes kept = record_model::payload(32, 1);
    const bytes cut = record_model::payload(32, 2);
    razaziz_record_result r{};
    ASSERT_EQ(lib->razaziz_record_format(&area, &r), RAZAZIZ_RECORD_OK);
    ASSERT_EQ(lib->razaziz_record_write(&area, kept.data(), 32, &r), RAZAZIZ_RECORD_OK);
    EXPECT_EQ(r.generation, 2u);

    // The payload's 64 device bytes and the header's first three words: the
    // slot holds the new tag, generation and length with the old CRC.
    rb24sim_cut_power_after(64 + 12);
    EXPECT_EQ(lib->razaziz_record_write(&area, cut.data(), 32, &r), RAZAZIZ_RECORD_CALL_FAILED);
    EXPECT_STREQ(r.failed_call, "vem_sram_write");
    rb24sim_restore_power();

    lib = &restart(mode);
    bytes got(32);
    EXPECT_EQ(lib->razaziz_record_read(&area, got.data(), 32, &r), RAZAZIZ_RECORD_OK);
    EXPECT_EQ(r.generation, 2u);
    EXPECT_EQ(got, kept);
    razaziz_record_slot slots[2];
    EXPECT_EQ(lib->razaziz_record_examine(&area, slots, &r), RAZAZIZ_RECORD_OK);
    EXPECT_EQ(slots[0].state, RAZAZIZ_SLOT_BAD_CRC) << "the cut write's slot";
    EXPECT_EQ(slots[1].state, RAZAZIZ_SLOT_VALID);

    EXPECT_EQ(lib->razaziz_record_write(&area, cut.data(), 32, &r), RAZAZIZ_RECORD_OK);
    EXPECT_EQ(r.generation, 3u);
    EXPECT_EQ(r.slot, 0u);
    bytes image = peek(0, MiB);
    regions::put(image, mode, area.offset, record_model::slot_image(3, cut));
    EXPECT_TRUE(device_is(image));
}

} // namespace
