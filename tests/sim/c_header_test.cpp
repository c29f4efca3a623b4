/*
 * Passes when the C round trip returns 0, its no-failure code.
 */
#include <gtest/gtest.h>

extern "C" int rb24sim_c_roundtrip(void);

namespace {

TEST(c_header, a_c_program_drives_the_simulator) {
    EXPECT_EQ(rb24sim_c_roundtrip(), 0);
}

} // namespace
