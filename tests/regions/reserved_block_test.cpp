// The reserved block: block offsets from 4096 below the usable size up to
// the logical size, served through ordinary logical offsets.
#include "layout_model.h"

using namespace regions;

namespace {

using lines = std::vector<std::string>;

constexpr uint32_t wraps_to_zero = 0; // 2^32 taken in 32 bits

class reserved_block : public region_test, public ::testing::WithParamInterface<layout_mode> {
  protected:
    uint32_t mode() const { return GetParam().mode; }
    uint32_t logical() const { return logical_size(mode(), MiB); }

    int32_t write_res(uint32_t offset, const bytes &data) const {
        return sram().vem_sram_write_res(offset, data.data(), static_cast<uint32_t>(data.size()));
    }
    bytes read_res(uint32_t offset, uint32_t length) const {
        bytes out(length);
        EXPECT_EQ(sram().vem_sram_read_res(offset, out.data(), length),
                  static_cast<int32_t>(length));
        return out;
    }

    // Ranges that leave the block: refused with no request, the buffer and
    // the device as they were.
    void expect_refused(const std::vector<std::pair<uint32_t, uint32_t>> &ranges) {
        const bytes before = peek(0, MiB);
        for (const auto &[offset, length] : ranges) {
            SCOPED_TRACE(std::to_string(offset) + " + " + std::to_string(length));
            bytes buffer(16, 0xA5);
            forget_requests();
            EXPECT_EQ(sram().vem_sram_read_res(offset, buffer.data(), length), 0);
            EXPECT_EQ(sram().vem_sram_write_res(offset, buffer.data(), length), 0);
            EXPECT_EQ(buffer, bytes(16, 0xA5));
            EXPECT_EQ(requests(), lines{});
        }
        EXPECT_TRUE(device_is(before));
    }
};

TEST_P(reserved_block, BeforeARegistrationHoldsTheTop4096LogicalBytes) {
    configure(mode());
    const uint32_t low = logical() - 4096;
    bytes expected = peek(0, MiB);
    const bytes data = pattern(4096, 21);
    EXPECT_EQ(write_res(0, data), 4096);
    put(expected, mode(), low, data);
    EXPECT_TRUE(device_is(expected));

    bytes ordinary(4096);
    EXPECT_EQ(sram().vem_sram_read(low, ordinary.data(), 4096), 4096);
    EXPECT_EQ(ordinary, data);
    EXPECT_EQ(read_res(4001, 95), slice(data, 4001, 95));

    expect_refused({{0, 4097},
                    {1, 4096},
                    {4096, 1},
                    {4095, 2},
                    {0xFFFFFFFF, 1},
                    {wraps_to_zero - low, 1},
                    {wraps_to_zero - low - 1, 2},
                    {0, 0xFFFFFFFF}});
}

// A registration leaves the block in place until the sizes are computed;
// then it starts 8192 below the logical size and its upper half holds the
// SAS area.
TEST_P(reserved_block, FollowsTheUsableSizeAfterARegistration) {
    configure(mode());
    ASSERT_EQ(sram().vem_res_mem_registration(), 0);
    const uint32_t area_in_block = is_mirrored(mode()) ? 2048 : 0;
    EXPECT_EQ(write_SAS(0, {0x5C, 0x5D}), 2);
    EXPECT_EQ(read_res(area_in_block, 2), (bytes{0x5C, 0x5D}));
    expect_refused({{0, 4097}, {4096, 1}});

    ASSERT_EQ(sram().vem_sram_size(), static_cast<int32_t>(logical() - 4096));
    const uint32_t low = logical() - 8192;
    bytes expected = peek(0, MiB);
    const bytes data = pattern(8192, 33);
    EXPECT_EQ(write_res(0, data), 8192);
    put(expected, mode(), low, data);
    EXPECT_TRUE(device_is(expected));

    bytes ordinary(4096);
    EXPECT_EQ(sram().vem_sram_read(low, ordinary.data(), 4096), 4096);
    EXPECT_EQ(ordinary, slice(data, 0, 4096));
    const uint32_t area_offset = 4096 + area_in_block;
    EXPECT_EQ(read_SAS(0, area_size(mode())), slice(data, area_offset, area_size(mode())));

    expect_refused({{0, 8193},
                    {1, 8192},
                    {8192, 1},
                    {0xFFFFFFFF, 1},
                    {wraps_to_zero - low, 1},
                    {wraps_to_zero - low - 4096, 4097}});
}

INSTANTIATE_TEST_SUITE_P(Layouts, reserved_block, ::testing::ValuesIn(layout_modes), layout_name);

class reserved_block_cases : public region_test {
  protected:
    int32_t write_res(uint32_t offset, const bytes &data) const {
        return sram().vem_sram_write_res(offset, data.data(), static_cast<uint32_t>(data.size()));
    }
};

// A single-bank registration sets 4096 apart in the dual-bank layout too, so
// the block there follows the second row.
TEST_F(reserved_block_cases, DualLayoutAfterASingleBankRegistration) {
    configure(SRAM_MODE_DIRECT);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT);
    const bytes data = pattern(8192, 4);
    EXPECT_EQ(write_res(0, data), 8192);
    bytes expected(MiB, 0);
    put(expected, SRAM_MODE_DUAL, MiB / 4 - 8192, data);
    EXPECT_TRUE(device_is(expected));
    EXPECT_EQ(sram().vem_sram_write_res(0, data.data(), 8193), 0);
}

// Where the usable size is below 4096 the block starts below logical offset
// 0: those block offsets are refused, the rest are served.
TEST_F(reserved_block_cases, BlockStartingBelowOffsetZero) {
    for (const uint32_t device : {4096u, 4097u}) {
        SCOPED_TRACE("device of " + std::to_string(device) + " bytes");
        reload();
        RAZAZIZ_ATTACH(device);
        configure(SRAM_MODE_DIRECT);
        ASSERT_EQ(sram().vem_sas_registration(), 0);
        const int32_t usable = sram().vem_sram_size();
        ASSERT_EQ(usable, static_cast<int32_t>(device - 4096));
        const uint32_t first = 4096 - static_cast<uint32_t>(usable); // block offset of logical 0

        EXPECT_EQ(write_res(first - 1, {1, 2}), 0);
        EXPECT_EQ(write_res(0, {1}), 0);
        EXPECT_EQ(peek(0, 2), (bytes{0, 0}));
        const bytes data = pattern(device, 8);
        EXPECT_EQ(write_res(first, data), static_cast<int32_t>(device));
        EXPECT_EQ(peek(0, device), data);
        EXPECT_EQ(write_res(first + 1, data), 0);
    }
}

// Dual-bank layout: a write stores both banks and succeeds only when both
// did; a read returns bank B's bytes and bank B's result.
TEST_F(reserved_block_cases, DualBankPassesUnderFaults) {
    RAZAZIZ_NEEDS_FAULTS();
    const uint32_t mode = SRAM_MODE_DUAL | SRAM_MODE_DIRECT;
    const uint32_t low = MiB / 4 - 4096;
    const uint32_t a = 2 * low;
    const uint32_t b = a + MiB / 2;
    const bytes data = {1, 2, 3, 4};
    for (const uint32_t failing : {0u, 1u, 2u}) {
        SCOPED_TRACE("write " + std::to_string(failing) + " fails");
        reload();
        attach(MiB);
        configure(mode);
        if (failing != 0)
            fail_request(RB24SIM_WRITE, failing);
        EXPECT_EQ(write_res(0, data), failing == 0 ? 4 : 0);
        EXPECT_EQ(peek(a, 8), failing == 1 ? bytes(8, 0) : mirrored(data));
        EXPECT_EQ(peek(b, 8), failing == 2 ? bytes(8, 0) : mirrored(data));
    }

    poke(a, mirrored({9, 9, 9, 9}));
    poke(b, mirrored(data));
    struct read_case {
        uint32_t failing; // read request that fails, 0 for none
        int32_t result;
    };
    for (const read_case &c : {read_case{0, 4}, read_case{1, 4}, read_case{2, 0}}) {
        SCOPED_TRACE("read " + std::to_string(c.failing) + " fails");
        if (c.failing != 0)
            fail_request(RB24SIM_READ, c.failing);
        bytes buffer(4, 0);
        forget_requests();
        EXPECT_EQ(sram().vem_sram_read_res(0, buffer.data(), 4), c.result);
        if (on_simulator()) {
            EXPECT_EQ(requests().size(), 4u) << "both banks are read";
        }
        if (c.result != 0) {
            EXPECT_EQ(buffer, data);
        }
    }
}

// The range test of the block: against the logical size, never the usable
// size, with the sum taken in full.
TEST_F(reserved_block_cases, ValidationTestsAgainstTheLogicalSize) {
    EXPECT_EQ(sram().sram_validation_res(0, 0), 0) << "nothing sized yet";
    EXPECT_EQ(sram().sram_validation_res(0, 1), 1);
    for (const uint32_t mode : {0u, SRAM_MODE_MIRROR, SRAM_MODE_DUAL}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        reload();
        attach(MiB);
        configure(mode | SRAM_MODE_DIRECT);
        const uint32_t l = logical_size(mode, MiB);
        for (const bool registered : {false, true}) {
            if (registered) {
                ASSERT_EQ(sram().vem_sas_registration(), 0);
                ASSERT_EQ(sram().vem_sram_size(), static_cast<int32_t>(l - 4096));
            }
            EXPECT_EQ(sram().sram_validation_res(l - 1, 1), 0);
            EXPECT_EQ(sram().sram_validation_res(l, 0), 0);
            EXPECT_EQ(sram().sram_validation_res(l, 1), 1);
            EXPECT_EQ(sram().sram_validation_res(l - 4, 4), 0);
            EXPECT_EQ(sram().sram_validation_res(l - 3, 4), 1);
            EXPECT_EQ(sram().sram_validation_res(0xFFFFFFFF, 2), 1);
            EXPECT_EQ(sram().sram_validation_res(2, 0xFFFFFFFF), 1);
        }
    }
}

} // namespace
