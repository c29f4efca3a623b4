// log, log add, log clear: where the log lies in each layout, that adding
// keeps what is there, and how the ring is read back oldest first.
#include <cstdio>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

struct log_place {
    const char *mode;
    // The count byte and slots 1 and 2 after codes 0x11 and 0x22, as the
    // device holds them, at each copy of the area.
    std::vector<uint32_t> device_offsets;
    bytes device_bytes;
};

class log_place_test : public sramctl_case, public ::testing::WithParamInterface<log_place> {};

TEST_P(log_place_test, added_codes_land_in_the_layouts_area_and_show_in_order) {
    const log_place &p = GetParam();
    ASSERT_TRUE(succeeded(run({"--mode", p.mode, "log", "add", "0x11"})));
    // A second process: its registration would empty the log, sramctl keeps it.
    ASSERT_TRUE(succeeded(run({"--mode", p.mode, "log", "add", "34"})));
    for (const uint32_t at : p.device_offsets)
        EXPECT_EQ(image_at(at, uint32_t(p.device_bytes.size())), p.device_bytes) << at;

    const run_result shown = run({"--mode", p.mode, "log"});
    ASSERT_TRUE(succeeded(shown));
    EXPECT_EQ(shown.out, std::string("exception log, ") + p.mode +
                             " layout: 2 codes, count byte 2\n"
                             "slot   1  0x11 (17)\n"
                             "slot   2  0x22 (34)\n");
}

INSTANTIATE_TEST_SUITE_P(
    layouts, log_place_test,
    ::testing::Values(log_place{"plain", {0xF000}, {2, 0x11, 0x22}},
                      log_place{"mirror", {0xF000}, {2, 0x11, 2, 0x11, 0x22, 0, 0x22, 0}},
                      log_place{"dual", {0x7000, 0xF000}, {2, 0x11, 2, 0x11, 0x22, 0, 0x22, 0}}));

TEST_F(sramctl_case, showing_the_log_writes_nothing) {
    ASSERT_TRUE(succeeded(run({"log", "add", "7", "8"})));
    const bytes before = image();
    ASSERT_TRUE(succeeded(run({"log"})));
    EXPECT_EQ(image(), before);
}

TEST_F(sramctl_case, clear_empties_the_count_and_the_slots) {
    ASSERT_TRUE(succeeded(run({"--mode", "mirror", "log", "add", "1", "2", "3"})));
    ASSERT_TRUE(succeeded(run({"--mode", "mirror", "log", "clear"})));
    EXPECT_EQ(image_at(0xF000, 256), bytes(256, 0));
    const run_result shown = run({"--mode", "mirror", "log"});
    ASSERT_TRUE(succeeded(shown));
    EXPECT_EQ(shown.out, "exception log, mirror layout: 0 codes, count byte 0\n");
}

// "[{"slot": s, "code": c}, ...]" for the slots given, as the log holds them.
std::string json_codes(const std::vector<int> &slots, const bytes &log) {
    std::string out;
    for (const int s : slots)
        out += (out.empty() ? "" : ",") + std::string(R"({"slot":)") + std::to_string(s) +
               R"(,"code":)" + std::to_string(log[size_t(s)]) + "}";
    return "[" + out + "]";
}

std::vector<int> slot_range(int first, int last) {
    std::vector<int> slots;
    for (int s = first; s <= last; ++s)
        slots.push_back(s);
    return slots;
}

struct ring_case {
    const char *name;
    uint8_t count_byte;
    int filled_slots; // slots 1 .. filled hold code slot + 100, the rest 0
    bool wrapped;
    std::vector<int> order; // slots, oldest first
};

class ring_test : public sramctl_case, public ::testing::WithParamInterface<ring_case> {};

TEST_P(ring_test, the_ring_is_read_oldest_first) {
    const ring_case &c = GetParam();
    bytes log(128, 0);
    log[0] = c.count_byte;
    for (int s = 1; s <= c.filled_slots; ++s)
        log[size_t(s)] = uint8_t(s + 100);
    poke(0xF000, log);
    const run_result r = run({"--json", "log"});
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(fields_of(r), R"({"layout":"plain","count_byte":)" + std::to_string(c.count_byte) +
                                R"(,"wrapped":)" + (c.wrapped ? "true" : "false") + R"(,"codes":)" +
                                json_codes(c.order, log) + "}");
}

std::vector<int> joined(std::vector<int> a, const std::vector<int> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    rings, ring_test,
    ::testing::Values(
        ring_case{"empty", 0, 0, false, {}},
        ring_case{"empty_count_over_old_codes", 0, 5, false, {}},
        ring_case{"not_wrapped", 3, 3, false, {1, 2, 3}},
        ring_case{"full", 127, 127, false, slot_range(1, 127)},
        ring_case{"wrapped", 2, 127, true, joined(slot_range(3, 127), {1, 2})},
        // Slots above the count were all written once the ring wrapped: zeros there are codes.
        ring_case{"wrapped_with_zero_codes_above", 2, 4, true, joined(slot_range(3, 127), {1, 2})},
        ring_case{"count_above_the_slots", 200, 127, false, slot_range(1, 127)}),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(sramctl_case, adding_past_the_last_slot_wraps_and_reads_in_order) {
    std::vector<std::string> args{"--mode", "dual", "log", "add"};
    for (int code = 1; code <= 130; ++code)
        args.push_back(std::to_string(code));
    ASSERT_TRUE(succeeded(run(args)));
    const run_result r = run({"--mode", "dual", "log"});
    ASSERT_TRUE(succeeded(r));
    // Codes 1 to 3 were overwritten by 128 to 130 in slots 1 to 3.
    std::string expected = "exception log, dual layout: 127 codes, count byte 3, wrapped\n";
    for (int code = 4; code <= 130; ++code) {
        const int slot = code <= 127 ? code : code - 127;
        char line[64];
        std::snprintf(line, sizeof line, "slot %3d  0x%02x (%d)\n", slot, code, code);
        expected += line;
    }
    EXPECT_EQ(r.out, expected);
}

} // namespace
} // namespace sramctl_test
