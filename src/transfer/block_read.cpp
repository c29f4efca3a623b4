// Block reads: vem_sram_read, its passes over the banks, and the engine
// block_read, which reads one range of one bank from the device or the
// shadow. A mirrored range is fetched in one transfer, every double-word it
// touches, both copies included; pieces are compared before they are placed.
#include <algorithm>

#include "core/address_map.h"
#include "core/library_lock.h"
#include "core/range.h"
#include "core/state.h"
#include "link/link.h"
#include "transfer/block_transfer.h"
#include "transfer/mirror_codec.h"
#include "transfer/pieces.h"

namespace razaziz {

namespace {

bool place_byte(const uint8_t *dword, uint32_t odd, uint8_t *dst, bool check) {
    if (check && copy1_byte(dword, odd) != copy2_byte(dword, odd))
        return false;
    *dst = copy1_byte(dword, odd);
    return true;
}

// Decodes the range's double-words begin to end - 1, fetched at dwords,
// into their places in dst. False at the first of them whose copies differ:
// the pieces before it placed, nothing after it touched.
bool decode_span(const pieces &p, const uint8_t *dwords, uint32_t begin, uint32_t end, uint8_t *dst,
                 uint32_t length, bool check) {
    uint32_t d = begin;
    auto at = [&](uint32_t index) { return dwords + dword_bytes * (index - begin); };
    if (p.lead && d == 0) {
        if (!place_byte(at(0), 1, dst, check))
            return false;
        ++d;
    }
    const uint32_t run_begin = p.run_source();
    const uint32_t run_end = std::min(end, run_begin + p.words);
    if (d < run_end) {
        const uint32_t n = run_end - d;
        uint8_t *words_dst = dst + run_begin + 2 * (d - run_begin);
        if (decode_words(at(d), words_dst, n, check) != n)
            return false;
        d = run_end;
    }
    return !(p.tail && d < end) || place_byte(at(d), 0, dst + length - 1, check);
}

uint32_t mirrored_read(uint32_t offset, uint8_t *dst, uint32_t length) {
    const pieces p = split_range(offset, length);
    const bool check = state.mode.compares_copies;
    const bool placed = for_each_span(p, [&](uint32_t begin, uint32_t end, uint32_t at) {
        const uint8_t *dwords = fetch_view(at, dword_bytes * (end - begin), staging_for(at));
        return dwords != nullptr && decode_span(p, dwords, begin, end, dst, length, check);
    });
    return placed ? length : 0;
}

} // namespace

uint32_t block_read(uint32_t offset, uint8_t *dst, uint32_t length) {
    if (length == 0)
        return 0;
    switch (state.mode.layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return plain_read(offset, dst, length);
    case RAZAZIZ_LAYOUT_MIRRORED:
    case RAZAZIZ_LAYOUT_DUAL:
        return mirrored_read(offset, dst, length);
    }
    return 0;
}

uint32_t dual_read(uint32_t offset, uint8_t *dst, uint32_t length) {
    // From the shadow a clean bank B decides alone: its pass lays every byte
    // over bank A's, so bank A's pass would change nothing. Behind a
    // difference in bank B both passes run, and bank B's places again what
    // it placed before.
    if (reads_from_shadow() && block_read(bank_b(offset), dst, length) == length)
        return length;
    block_read(offset, dst, length);
    return block_read(bank_b(offset), dst, length);
}

} // namespace razaziz

using namespace razaziz;

extern "C" int32_t RAZAZIZ_CALL vem_sram_read(uint32_t offset, void *buffer, uint32_t length) {
    return with_library_lock_on(buffer, length, [&]() -> int32_t {
        if (range_exceeded(offset, length))
            return 0;
        return static_cast<int32_t>(read_banks(offset, static_cast<uint8_t *>(buffer), length));
    });
}
