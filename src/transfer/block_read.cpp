// Block reads: vem_sram_read, its passes over the banks, and the engine
// block_read, which reads one range of one bank from the device or the
// shadow. A mirrored range is fetched in one transfer, every double-word it
// touches, both copies included; pieces are compared before they are placed.
#include <algorithm>

#include "link/address_map.h"
#include "link/library_lock.h"
#include "link/link.h"
#include "link/range.h"
#include "link/state.h"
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
// into their places in dst. Returns the index of the first of them whose
// copies differ (the pieces before it placed, nothing after it touched), or
// end when none does or copies are not compared.
uint32_t decode_span(const pieces &p, const uint8_t *dwords, uint32_t begin, uint32_t end,
                     uint8_t *dst, uint32_t length, bool check) {
    uint32_t d = begin;
    auto at = [&](uint32_t index) { return dwords + dword_bytes * (index - begin); };
    if (p.lead && d == 0) {
        if (!place_byte(at(0), 1, dst, check))
            return 0;
        ++d;
    }
    const uint32_t run_begin = p.run_source();
    const uint32_t run_end = std::min(end, run_begin + p.words);
    if (d < run_end) {
        const uint32_t n = run_end - d;
        uint8_t *words_dst = dst + run_begin + 2 * (d - run_begin);
        const auto placed = static_cast<uint32_t>(decode_words(at(d), words_dst, n, check));
        if (placed != n)
            return d + placed;
        d = run_end;
    }
    if (p.tail && d < end && !place_byte(at(d), 0, dst + length - 1, check))
        return d;
    return end;
}

bool byte_copies_agree(const uint8_t *dword, uint32_t odd) {
    return copy1_byte(dword, odd) == copy2_byte(dword, odd);
}

// True when the copies agree in each of the range's first count pieces,
// whose double-words start at dwords.
bool pieces_clean(const pieces &p, const uint8_t *dwords, uint32_t count) {
    uint32_t d = 0;
    if (p.lead && d < count) {
        if (!byte_copies_agree(dwords, 1))
            return false;
        ++d;
    }
    const uint32_t run_end = std::min(count, p.run_source() + p.words);
    if (d < run_end) {
        if (clean_words(dwords + dword_bytes * d, run_end - d) != run_end - d)
            return false;
        d = run_end;
    }
    return !(p.tail && d < count) || byte_copies_agree(dwords + dword_bytes * d, 0);
}

uint32_t mirrored_read(uint32_t offset, uint8_t *dst, uint32_t length) {
    const pieces p = split_range(offset, length);
    const bool check = state.mode.compares_copies;
    const bool placed = for_each_span(p, [&](uint32_t begin, uint32_t end, uint32_t at) {
        const uint8_t *dwords = fetch_view(at, dword_bytes * (end - begin), staging_for(at));
        return dwords != nullptr && decode_span(p, dwords, begin, end, dst, length, check) == end;
    });
    return placed ? length : 0;
}

// Both banks of the dual-bank layout from the shadow, with the buffer and
// the result that bank A's pass followed by bank B's leave: bank B's pieces
// up to its first difference, then bank A's up to its own, and the result
// of bank B. The clean path decodes bank B alone; bank A is looked at only
// behind a difference in bank B.
uint32_t dual_read_from_shadow(uint32_t offset, uint8_t *dst, uint32_t length) {
    const pieces a = split_range(offset, length);
    const pieces b = split_range(bank_b(offset), length);
    const bool check = state.mode.compares_copies;
    const uint32_t placed_b =
        decode_span(b, state.shadow + b.first, 0, b.dwords, dst, length, check);
    if (placed_b == b.dwords)
        return length;
    const uint8_t *bank_a = state.shadow + a.first;
    if (pieces_clean(a, bank_a, placed_b))
        decode_span(a, bank_a + dword_bytes * placed_b, placed_b, a.dwords, dst, length, check);
    return 0;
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
    if (length != 0 && reads_from_shadow())
        return dual_read_from_shadow(offset, dst, length);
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
