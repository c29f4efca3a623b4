/*
 * Runs block and single-value transfers over one bank or, in the dual layout, two. Block transfers
 * make both passes regardless of the first result, while value transfers stop at the first
 * failure.
 */
#include "transfer/banks.h"

#include "link/address_map.h"
#include "link/state.h"

namespace razaziz {

namespace {

uint32_t bank_b(uint32_t offset) {
    return offset + bank_distance(state.device_size);
}

bool two_banks() {
    return dual_layout(state.mode) && state.device_size != 0;
}

// Width 2 gives 0xFFFF; width 4 is handled apart because shifting 32 bits by 32 is undefined.
uint32_t width_mask(uint32_t width) {
    return width >= 4 ? ~0u : (1u << (8 * width)) - 1;
}

} // namespace

uint32_t read_banks(uint32_t offset, uint8_t *dst, uint32_t length) {
    if (!dual_layout(state.mode))
        return block_read(offset, dst, length);
    block_read(offset, dst, length);
    return block_read(bank_b(offset), dst, length);
}

uint32_t write_banks(uint32_t offset, const uint8_t *src, uint32_t length) {
    if (!dual_layout(state.mode))
        return block_write(offset, src, length);
    const uint32_t a = block_write(offset, src, length);
    const uint32_t b = block_write(bank_b(offset), src, length);
    // A result of 0 can still leave one bank holding the new bytes.
    return a == length && b == length ? length : 0;
}

scalar read_value_banks(uint32_t offset, uint32_t width, scalar_reader engine) {
    if (!two_banks())
        return engine(offset);
    const scalar a = engine(offset);
    if (a.failed)
        return a;
    const scalar b = engine(bank_b(offset));
    if (b.failed)
        return b;
    // At width 1, 0x1234 and 0x5634 agree, since only the low byte counts.
    if (((a.value ^ b.value) & width_mask(width)) != 0)
        return {0, true};
    return b;
}

bool write_value_banks(uint32_t offset, uint32_t value, scalar_writer engine) {
    if (!two_banks())
        return engine(offset, value);
    return engine(offset, value) || engine(bank_b(offset), value);
}

} // namespace razaziz
