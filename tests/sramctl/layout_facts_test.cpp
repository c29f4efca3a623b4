// The layout facts sramctl takes from razaziz_layout.h, for each layout the
// mode byte chooses, in C++ and through a C translation unit alike.
#include <gtest/gtest.h>

#include "razaziz_layout.h"

// Checks the layout functions twice: against a table of mode bytes, and against the answers a C
// function stores in two arrays. C linkage keeps this name unmangled so that it links to the C
// definition; the signature is repeated by hand and must match it, as the linker won't notice a
// difference.
extern "C" void razaziz_layout_c_facts(unsigned banks[3], int mirrored[3]);

namespace {

struct layout_case {
    uint32_t mode;
    razaziz_layout layout;
    unsigned banks;
    int mirrored;
};

// SRAM_MODE_NOCHECK alone already selects the mirrored layout, while SRAM_MODE_VERIFY leaves the
// plain one as it is.
const layout_case layout_cases[] = {
    {0x00, RAZAZIZ_LAYOUT_PLAIN, 1, 0},
    {SRAM_MODE_DIRECT | SRAM_MODE_VERIFY, RAZAZIZ_LAYOUT_PLAIN, 1, 0},
    {SRAM_MODE_MIRROR, RAZAZIZ_LAYOUT_MIRRORED, 1, 1},
    {SRAM_MODE_NOCHECK, RAZAZIZ_LAYOUT_MIRRORED, 1, 1},
    {SRAM_MODE_DUAL, RAZAZIZ_LAYOUT_DUAL, 2, 1},
    {SRAM_MODE_DUAL | SRAM_MODE_NOCHECK, RAZAZIZ_LAYOUT_DUAL, 2, 1},
};

TEST(layout_facts, each_mode_has_its_banks_and_copies) {
    for (const layout_case &c : layout_cases) {
        const razaziz_layout l = razaziz_layout_of(c.mode);
        EXPECT_EQ(l, c.layout) << "mode " << c.mode;
        EXPECT_EQ(razaziz_bank_count(l), c.banks) << "mode " << c.mode;
        EXPECT_EQ(razaziz_layout_is_mirrored(l), c.mirrored) << "mode " << c.mode;
    }
}

TEST(layout_facts, a_c_program_gets_the_same) {
    unsigned banks[3] = {};
    int mirrored[3] = {};
    razaziz_layout_c_facts(banks, mirrored);
    for (const razaziz_layout l :
         {RAZAZIZ_LAYOUT_PLAIN, RAZAZIZ_LAYOUT_MIRRORED, RAZAZIZ_LAYOUT_DUAL}) {
        // The C side fills its arrays in the order plain, mirrored, dual, so indexing by l needs
        // these enumerators to be 0, 1 and 2.
        EXPECT_EQ(banks[l], razaziz_bank_count(l)) << l;
        EXPECT_EQ(mirrored[l], razaziz_layout_is_mirrored(l)) << l;
    }
}

} // namespace
