// The pieces of a range of the mirrored layouts, in device order:
//   lead byte  present when the offset is odd: the high byte of its word;
//   word run   the whole words inside the range;
//   tail byte  present when offset + length is odd: the low byte of its word.
// Each piece lives in its own double-word, and the double-words follow each
// other on the device from the first one, F, 4 bytes apart.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/address_map.h"
#include "core/state.h"

namespace razaziz {

struct pieces {
    bool lead;
    bool tail;
    uint32_t words;  // whole words in the run
    uint32_t first;  // F: device offset of the first double-word
    uint32_t dwords; // D: double-words the range touches

    uint32_t run_offset() const { return first + (lead ? dword_bytes : 0); }
    uint32_t tail_offset() const { return run_offset() + dword_bytes * words; }
    uint32_t run_source() const { return lead ? 1 : 0; } // first source byte of the run

    // The byte of the range that double-word d holds (the lower of two).
    uint32_t source_of(uint32_t d) const { return d == 0 ? 0 : 2 * d - run_source(); }

    // The pieces of double-words begin to end - 1, a range of their own.
    pieces span(uint32_t begin, uint32_t end) const {
        pieces s{};
        s.lead = lead && begin == 0;
        s.tail = tail && end == dwords;
        s.words = end - begin - (s.lead ? 1 : 0) - (s.tail ? 1 : 0);
        s.first = first + dword_bytes * begin;
        s.dwords = end - begin;
        return s;
    }
};

// A range of length >= 1 at a logical offset.
inline pieces split_range(uint32_t offset, uint32_t length) {
    pieces p{};
    p.lead = (offset & 1) != 0;
    const uint32_t after_lead = length - (p.lead ? 1 : 0);
    p.words = after_lead / 2;
    p.tail = (after_lead & 1) != 0;
    p.first = razaziz_mirrored_dword(offset);
    p.dwords = p.words + (p.lead ? 1 : 0) + (p.tail ? 1 : 0);
    return p;
}

// Double-words one staged transfer holds: a device of up to 16 MiB never
// needs more than one.
inline constexpr uint32_t span_dwords = scratch_size / dword_bytes;

// Walks the range's double-words in spans that scratch can stage, calling
// step(begin, end, device offset of begin) until a step returns false.
template <typename Step> bool for_each_span(const pieces &p, Step step) {
    for (uint32_t begin = 0; begin < p.dwords;) {
        const uint32_t end = begin + std::min(span_dwords, p.dwords - begin);
        if (!step(begin, end, p.first + dword_bytes * begin))
            return false;
        begin = end;
    }
    return true;
}

} // namespace razaziz
