// Decoding the pieces of a mirrored range (pieces.h) from its double-words:
// each piece is compared before it is placed. Inline, so that a read from
// the shadow, which decodes its whole range at once, is the exported call's
// own code around one call of the kernel.
#pragma once

#include <cstdint>

#include "core/address_map.h"
#include "transfer/mirror_codec.h"
#include "transfer/pieces.h"

namespace razaziz {

inline bool place_byte(const uint8_t *dword, uint32_t odd, uint8_t *dst, bool check) {
    if (check && copy1_byte(dword, odd) != copy2_byte(dword, odd))
        return false;
    *dst = copy1_byte(dword, odd);
    return true;
}

// Decodes the pieces' double-words, fetched at dwords, into dst. False at
// the first piece whose copies differ: the pieces before it placed, nothing
// after it touched.
[[gnu::always_inline]] inline bool decode_pieces(const pieces &p, const uint8_t *dwords,
                                                 uint8_t *dst, bool check) {
    if (p.lead) {
        if (!place_byte(dwords, 1, dst, check))
            return false;
        dwords += dword_bytes;
        ++dst;
    }
    if (p.words != 0 && decode_words(dwords, dst, p.words, check) != p.words)
        return false;
    return !p.tail || place_byte(dwords + dword_bytes * p.words, 0, dst + 2 * p.words, check);
}

} // namespace razaziz
