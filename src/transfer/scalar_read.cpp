// Scalar read engines: one fetch of 4, 5 or 8 bytes per value, from the
// device or the in-memory copy.
//
//   engine          layout    fetched at          bytes  value (copy 2)
//   read_byte_at    plain     offset & ~3         4      byte k = offset & 3
//                   mirrored  2·(offset & ~1)     4      byte 0 / 1 (2 / 3)
//   read_word_at    plain     offset & ~3         4, 5 when k = 3
//                   mirrored  2·(offset & ~1)     8      even: bytes 0-1 (2-3)
//                                                        odd: 1 and 4 (3 and 6)
//   read_dword_at   plain     offset              4      bytes 0-3
//                   mirrored  2·offset, even only 8      0-1, 4-5 (2-3, 6-7)
//
// In the mirrored layouts byte and word reads refuse device offsets at or
// above guard_limit (the SAS area once it is registered). No fetch passes
// the end of the device.
#include <algorithm>

#include "link/address_map.h"
#include "link/link.h"
#include "link/little_endian.h"
#include "link/state.h"
#include "transfer/engines.h"
#include "transfer/mirror_codec.h"

namespace razaziz {

namespace {

constexpr scalar failure{0, true};

// Up to n bytes at dev, fewer where the device ends before.
bool fetch_clipped(uint32_t dev, uint8_t *buffer, uint32_t n) {
    return fetch(dev, buffer, std::min(n, state.device_size - dev));
}

bool guarded(uint32_t dev) {
    return dev >= state.guard_limit;
}

scalar mirrored_value(uint32_t copy1, uint32_t copy2) {
    if (copy1 != copy2 && compares_copies(state.mode))
        return failure;
    return {copy1, false};
}

} // namespace

scalar read_byte_at(uint32_t offset) {
    uint8_t b[dword_bytes] = {};
    if (!mirrored_layout(state.mode)) {
        const uint32_t dev = offset & ~3u;
        return fetch_clipped(dev, b, sizeof b) ? scalar{b[offset - dev], false} : failure;
    }
    const uint32_t dev = mirrored_dword(offset);
    const uint32_t odd = offset & 1;
    if (guarded(dev) || !fetch(dev, b, sizeof b))
        return failure;
    return mirrored_value(copy1_byte(b, odd), copy2_byte(b, odd));
}

scalar read_word_at(uint32_t offset) {
    uint8_t b[2 * dword_bytes] = {};
    if (!mirrored_layout(state.mode)) {
        const uint32_t dev = offset & ~3u;
        const uint32_t k = offset - dev;
        if (!fetch_clipped(dev, b, k == 3 ? 5 : 4))
            return failure;
        return {load_le16(b + k), false};
    }
    const uint32_t dev = mirrored_dword(offset);
    // A word at an even offset needs only its own double-word: the last one
    // of the device has no successor to fetch.
    const bool last = (offset & 1) == 0 && state.device_size - dev < sizeof b;
    if (guarded(dev) || !fetch(dev, b, last ? dword_bytes : sizeof b))
        return failure;
    if ((offset & 1) == 0)
        return mirrored_value(load_le16(b), load_le16(b + 2));
    return mirrored_value(uint32_t{b[1]} | uint32_t{b[4]} << 8,
                          uint32_t{b[3]} | uint32_t{b[6]} << 8);
}

scalar read_dword_at(uint32_t offset) {
    uint8_t b[2 * dword_bytes] = {};
    if (!mirrored_layout(state.mode))
        return fetch(offset, b, dword_bytes) ? scalar{load_le32(b), false} : failure;
    if (offset & 1)
        return failure;
    if (!fetch(mirrored_dword(offset), b, sizeof b))
        return failure;
    return mirrored_value(load_le16(b) | uint32_t{load_le16(b + 4)} << 16,
                          load_le16(b + 2) | uint32_t{load_le16(b + 6)} << 16);
}

} // namespace razaziz
