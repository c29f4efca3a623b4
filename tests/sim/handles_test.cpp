// Opening and closing: the device path, handle numbers, exclusive opens.
#include <set>

#include "sim_calls.h"

namespace simtest {
namespace {

using handles_test = sim_test;

// Closing lowers the count once per handle; a second close of the same number returns 0 and
// changes nothing.
TEST_F(handles_test, opens_give_distinct_positive_handles_and_are_counted) {
    std::set<intptr_t> seen;
    std::vector<intptr_t> open;
    for (uint32_t i = 1; i <= 4; ++i) {
        const intptr_t handle = open_sram();
        EXPECT_GT(handle, 0);
        // insert reports false in `second` when the number was seen before. Numbers stay in the
        // set after a close, so the later check covers closed handles too.
        EXPECT_TRUE(seen.insert(handle).second);
        open.push_back(handle);
        EXPECT_EQ(rb24sim_open_handles(), i);
    }
    EXPECT_EQ(rb24sim_driver_close(open[1]), 1);
    EXPECT_EQ(rb24sim_driver_close(open[1]), 0) << "closed twice";
    EXPECT_EQ(rb24sim_open_handles(), 3u);

    const intptr_t again = open_sram();
    EXPECT_TRUE(seen.insert(again).second) << "a closed handle's number is not given again";
    for (const intptr_t handle : {open[0], open[2], open[3], again}) {
        EXPECT_EQ(rb24sim_driver_close(handle), 1);
    }
    EXPECT_EQ(rb24sim_open_handles(), 0u);
}

// The path must match exactly: the list has a missing prefix, another letter case, one character
// too many, one too few, and forward slashes. Failed opens are still traced.
TEST_F(handles_test, only_the_device_path_opens) {
    const char *const wrong[] = {
        "",
        "RB24_SRAM",
        "\\\\.\\rb24_sram",
        "\\\\.\\RB24_SRAM2",
        "\\\\.\\RB24_SRA",
        "//./RB24_SRAM",
    };
    for (const char *path : wrong) {
        EXPECT_EQ(rb24sim_driver_open(path), -1) << path;
    }
    EXPECT_EQ(rb24sim_driver_open(nullptr), -1);
    EXPECT_EQ(rb24sim_open_handles(), 0u);
    // The extra one is the open with a null path.
    EXPECT_EQ(trace().size(), std::size(wrong) + 1);
    for (const rb24sim_event &e : trace()) {
        EXPECT_EQ(e, event(RB24SIM_OPEN, 0, 0, 0, 0));
    }
}

// Turning the flag on does not close handles that are already open, but any such handle blocks new
// opens, even one opened while sharing was allowed.
TEST_F(handles_test, exclusive_opens_allow_one_handle_at_a_time) {
    const intptr_t shared = open_sram();
    rb24sim_set_exclusive(1);
    EXPECT_EQ(open_sram(), -1) << "another handle is open";
    EXPECT_EQ(rb24sim_driver_close(shared), 1);

    const intptr_t only = open_sram();
    EXPECT_GT(only, 0);
    EXPECT_EQ(open_sram(), -1);
    EXPECT_EQ(rb24sim_open_handles(), 1u);
    EXPECT_EQ(rb24sim_driver_close(only), 1);

    // With the flag off, two handles can be open together again. It also has to be cleared because
    // it outlives the device.
    rb24sim_set_exclusive(0);
    const intptr_t first = open_sram();
    const intptr_t second = open_sram();
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_EQ(rb24sim_open_handles(), 2u);
    rb24sim_driver_close(first);
    rb24sim_driver_close(second);
}

} // namespace
} // namespace simtest
