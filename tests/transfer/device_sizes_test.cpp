// Devices of sizes that are no multiple of 4 or 8: in every layout the whole
// usable range and the last value of every width are written and read back,
// and no request and no copy reaches past the end of the device.
#include "transfer_support.h"

namespace {

struct size_case {
    uint32_t device_size;
    uint32_t mode;
};

void PrintTo(const size_case &c, std::ostream *os) {
    *os << mode_text(c.mode) << " on " << c.device_size << " bytes";
}

class device_sizes : public transfer_test, public ::testing::WithParamInterface<size_case> {};

// The offset and length of a request line, or false for lines without them.
bool transfer_of(const std::string &line, uint64_t &offset, uint64_t &length) {
    std::istringstream words(line);
    std::string request;
    words >> request >> offset >> length;
    return (request == "read" || request == "write") && !words.fail();
}

TEST_P(device_sizes, TheEndOfTheDeviceHolds) {
    const size_case c = GetParam();
    attach(c.device_size);
    for (uint32_t mode :
         {c.mode | SRAM_MODE_VERIFY, c.mode | SRAM_MODE_VERIFY | SRAM_MODE_DIRECT}) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        const auto usable = static_cast<uint32_t>(sram().vem_sram_size());
        ASSERT_GE(usable, 8u);

        const bytes data = pattern(usable, static_cast<uint8_t>(mode));
        EXPECT_EQ(sram().vem_sram_write(0, data.data(), usable), static_cast<int32_t>(usable));
        bytes buffer(usable);
        EXPECT_EQ(sram().vem_sram_read(0, buffer.data(), usable), static_cast<int32_t>(usable));
        EXPECT_TRUE(same_bytes(buffer, data));

        for (uint32_t width : {1u, 2u, 4u}) {
            SCOPED_TRACE("width " + std::to_string(width));
            const uint32_t offset = usable - width;
            const uint32_t value = 0xA1B2C3D4 & (width == 4 ? ~0u : (1u << (8 * width)) - 1);
            EXPECT_EQ(write_value(width, offset, value), 0);
            EXPECT_EQ(read_value(width, offset), value);
        }

        for (const std::string &line : requests()) {
            uint64_t offset = 0;
            uint64_t length = 0;
            if (transfer_of(line, offset, length)) {
                EXPECT_LE(offset + length, c.device_size) << line;
            }
        }
        forget_requests();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, device_sizes,
    ::testing::Values(size_case{4097, plain_mode}, size_case{4098, plain_mode},
                      size_case{4099, plain_mode}, size_case{4098, SRAM_MODE_MIRROR},
                      size_case{4099, SRAM_MODE_MIRROR}, size_case{4102, SRAM_MODE_MIRROR},
                      size_case{4101, SRAM_MODE_NOCHECK}, size_case{4097, SRAM_MODE_DUAL},
                      size_case{4099, SRAM_MODE_DUAL}, size_case{4102, SRAM_MODE_DUAL},
                      size_case{4103, SRAM_MODE_DUAL}, size_case{4100, SRAM_MODE_DUAL},
                      size_case{4108, SRAM_MODE_DUAL}),
    [](const ::testing::TestParamInfo<size_case> &param) {
        std::string name =
            mode_text(param.param.mode) + "_" + std::to_string(param.param.device_size);
        return name;
    });

} // namespace
