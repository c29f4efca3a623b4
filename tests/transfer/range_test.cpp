// The range test of the eight transfer functions: a range ending at the
// usable size is served, one byte more is refused before any request, and
// sums past 2^32 never wrap.
#include "transfer_support.h"

namespace {

class range : public transfer_test, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(range, EndsAtTheUsableSize) {
    const uint32_t mode = GetParam();
    configure(mode);
    // The end depends on the layout, since mirroring halves the logical size and two banks halve
    // it again, so each offset below is derived from this value.
    const auto usable = static_cast<uint32_t>(sram().vem_sram_size());
    forget_requests();
    const bytes data = pattern(8, 101);
    bytes buffer(8, 0xEE);
    const razaziz_api &s = sram();

    for (uint32_t length : {1u, 2u, 7u, 8u}) {
        SCOPED_TRACE("block of " + std::to_string(length));
        EXPECT_EQ(s.vem_sram_write(usable - length, data.data(), length),
                  static_cast<int32_t>(length));
        EXPECT_EQ(s.vem_sram_read(usable - length, buffer.data(), length),
                  static_cast<int32_t>(length));
        EXPECT_TRUE(std::equal(data.data(), data.data() + length, buffer.begin()));
    }
    for (uint32_t width : {1u, 2u, 4u}) {
        SCOPED_TRACE("value of " + std::to_string(width));
        EXPECT_EQ(write_value(width, usable - width, 0x5A6B7C8D), 0);
        // Only the low bytes of the value come back: width 2 masks with 0xFFFF and expects 0x7C8D.
        // Width 4 has its own mask because shifting a 32-bit value by 32 is undefined.
        EXPECT_EQ(read_value(width, usable - width),
                  0x5A6B7C8D & (width == 4 ? 0xFFFFFFFF : (1u << (8 * width)) - 1));
    }

    // Dropping the served requests and refilling the buffer lets the checks at the end cover the
    // refused calls alone.
    forget_requests();
    const bytes device = peek(0, MiB);
    buffer.assign(8, 0xEE);
    // The first pair ends at usable + 1. The third and fourth both sum to 1 in 32 bits, so a
    // wrapped sum would look in range.
    const std::pair<uint32_t, uint32_t> refused[] = {
        {usable - 7, 8}, {usable, 1}, {0xFFFFFFFF, 2}, {2, 0xFFFFFFFF}, {usable + 1, 0}};
    for (const auto &[offset, length] : refused) {
        SCOPED_TRACE("block at " + std::to_string(offset) + " of " + std::to_string(length));
        EXPECT_EQ(s.vem_sram_read(offset, buffer.data(), length), 0);
        EXPECT_EQ(s.vem_sram_write(offset, data.data(), length), 0);
    }
    for (uint32_t width : {1u, 2u, 4u}) {
        // 0 - width ends exactly at 2^32, which wraps to 0 in 32 bits.
        for (uint32_t offset : {usable - width + 1, 0u - width, 0xFFFFFFFFu}) {
            SCOPED_TRACE("value of " + std::to_string(width) + " at " + std::to_string(offset));
            // A mirrored double-word at an odd offset inside the range reads as -1; 0 here shows
            // that the range is tested first.
            EXPECT_EQ(read_value(width, offset), 0);
            // A served write returns 0 too, so only the request and device checks below tell a
            // refusal from a store.
            EXPECT_EQ(write_value(width, offset, 0x5A6B7C8D), 0);
        }
    }
    // Length 0 is no transfer, also at an odd offset.
    EXPECT_EQ(s.vem_sram_read(3, buffer.data(), 0), 0);
    EXPECT_EQ(s.vem_sram_write(3, data.data(), 0), 0);
    EXPECT_EQ(requests(), lines{});
    EXPECT_EQ(buffer, bytes(8, 0xEE));
    EXPECT_TRUE(same_bytes(peek(0, MiB), device));
}

INSTANTIATE_TEST_SUITE_P(Layouts, range,
                         ::testing::Values(plain_mode, SRAM_MODE_DIRECT,
                                           SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, SRAM_MODE_NOCHECK,
                                           SRAM_MODE_DUAL | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY),
                         mode_case_name);

} // namespace
