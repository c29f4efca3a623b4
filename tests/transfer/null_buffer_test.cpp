// A null buffer with a nonzero length is refused like a range that does not
// fit: result 0, no request, no device byte and no shadow byte changed, in
// every layout, whether reads come from the device or the shadow. A null
// record of vem_sram_inventory gets its failure value, before any open.
#include "transfer_support.h"

namespace {

struct buffer_function {
    const char *name;
    int32_t (*call)(const razaziz_api &, uint32_t offset, void *buffer, uint32_t length);
};

const buffer_function buffer_functions[] = {
    {"read", [](const razaziz_api &s, uint32_t o, void *b,
                uint32_t n) { return s.vem_sram_read(o, b, n); }},
    {"write", [](const razaziz_api &s, uint32_t o, void *b,
                 uint32_t n) { return s.vem_sram_write(o, b, n); }},
    {"read_SAS", [](const razaziz_api &s, uint32_t o, void *b,
                    uint32_t n) { return s.vem_sram_read_SAS(o, b, n); }},
    {"write_SAS", [](const razaziz_api &s, uint32_t o, void *b,
                     uint32_t n) { return s.vem_sram_write_SAS(o, b, n); }},
    {"read_res", [](const razaziz_api &s, uint32_t o, void *b,
                    uint32_t n) { return s.vem_sram_read_res(o, b, n); }},
    {"write_res", [](const razaziz_api &s, uint32_t o, void *b,
                     uint32_t n) { return s.vem_sram_write_res(o, b, n); }},
};

constexpr uint32_t device_size = 64 * 1024;

class null_buffer : public transfer_test, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(null_buffer, IsRefusedAndTouchesNothing) {
    RAZAZIZ_NEEDS_SIMULATOR();
    attach(device_size);
    poke(0, mirror_image(pattern(device_size / 2, 9))); // both copies of every word alike
    configure_with_copy(GetParam());
    ASSERT_EQ(sram().vem_sas_registration(), 0); // the area functions reach their engines
    const bytes image = peek(0, device_size);
    for (const buffer_function &f : buffer_functions) {
        for (const uint32_t length : {1u, 2u, 7u, 64u}) {
            SCOPED_TRACE(std::string(f.name) + " of " + std::to_string(length));
            forget_requests();
            EXPECT_EQ(f.call(sram(), 1, nullptr, length), 0);
            EXPECT_EQ(requests(), lines{});
        }
    }
    EXPECT_TRUE(same_bytes(peek(0, device_size), image));

    // The library goes on, and the shadow still holds the device.
    bytes got(8);
    EXPECT_EQ(sram().vem_sram_read(0, got.data(), 8), 8);
    const uint32_t below_area = device_size - 4096;
    bytes shadow = copy_image(0, below_area);
    EXPECT_TRUE(same_bytes(shadow, bytes(image.begin(), image.begin() + below_area)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, null_buffer,
                         ::testing::Values(plain_mode, SRAM_MODE_DIRECT, SRAM_MODE_MIRROR,
                                           SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, SRAM_MODE_NOCHECK,
                                           SRAM_MODE_DUAL, SRAM_MODE_DUAL | SRAM_MODE_DIRECT),
                         mode_case_name);

TEST_F(null_buffer, RecordOfTheInventory) {
    RAZAZIZ_NEEDS_SIMULATOR();
    EXPECT_EQ(sram().vem_sram_inventory(nullptr), RAZAZIZ_NO_DEVICE);
    EXPECT_EQ(requests(), lines{}) << "nothing opened";
    configure(SRAM_MODE_DIRECT);
    EXPECT_EQ(sram().vem_sram_inventory(nullptr), RAZAZIZ_NO_DEVICE);
    EXPECT_EQ(requests(), lines{});
}

} // namespace
