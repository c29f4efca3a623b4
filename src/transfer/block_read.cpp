// block_read: one range of one bank, from the device or the in-memory copy.
// A mirrored range is fetched in one transfer, every double-word it touches,
// both copies included; pieces are compared before they are placed.
#include <algorithm>

#include "link/link.h"
#include "link/state.h"
#include "transfer/engines.h"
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

// Decodes the range's double-words begin to end - 1, fetched at dwords.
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
    if (p.tail && d < end)
        return place_byte(at(d), 0, dst + length - 1, check);
    return true;
}

uint32_t mirrored_read(uint32_t offset, uint8_t *dst, uint32_t length) {
    const pieces p = split_range(offset, length);
    const bool check = compares_copies(state.mode);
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
    if (mirrored_layout(state.mode))
        return mirrored_read(offset, dst, length);
    return fetch(offset, dst, length) ? length : 0;
}

} // namespace razaziz
