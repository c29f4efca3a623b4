// The library's identification record from the reference driver: its own
// three texts, then the library's part number and revision.
#include <cstring>

#include "sram_fixture.h"

namespace {

using driver_inventory = sram_test;

TEST_F(driver_inventory, holds_the_drivers_own_texts) {
    sram_inventory record;
    std::memset(&record, 0x5A, sizeof record);
    ASSERT_EQ(sram().vem_sram_inventory(&record), 0);
    EXPECT_STREQ(record.driver_text_1, "RB24 SRAM (reference driver)");
    EXPECT_STREQ(record.driver_text_2, "rb24ram 1.0");
    EXPECT_STREQ(record.driver_text_3, "REF-000001");
    EXPECT_STREQ(record.library_part_number, "LWD 517 3846");
    EXPECT_STREQ(record.library_revision, "K3F27");
}

} // namespace
