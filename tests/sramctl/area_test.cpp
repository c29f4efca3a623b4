// sas and res: the SAS area by area offsets and the reserved block by block
// offsets, where each lies in each layout, and the log kept while reaching them.
#include "sramctl_case.h"

namespace sramctl_test {
namespace {

struct area_case {
    const char *mode;
    const char *area; // "sas" or "res"
    std::string offset;
    std::vector<uint32_t> device_offsets; // each copy of the bytes
    bytes device_bytes;                   // "ab" as the layout stores it
};

class area_test : public sramctl_case, public ::testing::WithParamInterface<area_case> {};

TEST_P(area_test, bytes_land_where_the_area_lies_and_read_back) {
    const area_case &c = GetParam();
    ASSERT_TRUE(succeeded(run({"--mode", c.mode, c.area, "write", c.offset, "ab"})));
    for (const uint32_t at : c.device_offsets)
        EXPECT_EQ(image_at(at, uint32_t(c.device_bytes.size())), c.device_bytes) << at;
    const run_result back = run({"--mode", c.mode, c.area, "read", c.offset, "2", "--raw"});
    ASSERT_TRUE(succeeded(back));
    EXPECT_EQ(back.out, "ab");
}

INSTANTIATE_TEST_SUITE_P(
    layouts, area_test,
    ::testing::Values(area_case{"plain", "sas", "0x200", {0xF200}, {'a', 'b'}},
                      area_case{"mirror", "sas", "0x200", {0xF400}, {'a', 'b', 'a', 'b'}},
                      area_case{"dual", "sas", "0x200", {0x7400, 0xF400}, {'a', 'b', 'a', 'b'}},
                      area_case{"plain", "sas", "4094", {0xFFFE}, {'a', 'b'}},
                      area_case{"mirror", "sas", "2046", {0xFFFC}, {'a', 'b', 'a', 'b'}},
                      // The reserved block as an application sees it once the area is set
                      // apart: 8192 bytes below the top of the store, the area its upper half.
                      area_case{"plain", "res", "0", {0xE000}, {'a', 'b'}},
                      area_case{"plain", "res", "0x1000", {0xF000}, {'a', 'b'}},
                      area_case{"mirror", "res", "0x10", {0xC020}, {'a', 'b', 'a', 'b'}},
                      area_case{"dual", "res", "0x10", {0x4020, 0xC020}, {'a', 'b', 'a', 'b'}}));

TEST_F(sramctl_case, reaching_the_area_keeps_the_log) {
    ASSERT_TRUE(succeeded(run({"--mode", "mirror", "log", "add", "5", "6"})));
    ASSERT_TRUE(succeeded(run({"--mode", "mirror", "sas", "write", "0x100", "x"})));
    ASSERT_TRUE(succeeded(run({"--mode", "mirror", "res", "read", "0", "1"})));
    const run_result count = run({"--mode", "mirror", "sas", "read", "0", "3", "--raw"});
    ASSERT_TRUE(succeeded(count));
    EXPECT_EQ(count.out, std::string("\x02\x05\x06", 3));
}

} // namespace
} // namespace sramctl_test
