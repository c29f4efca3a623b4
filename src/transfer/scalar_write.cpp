// Scalar write engines: one positioned write of n new bytes at dev, the old
// bytes fetched first where the new ones keep some of them.
//
//   engine          layout          dev            n  new bytes
//   write_byte_at   plain           offset         1  the byte
//   write_word_at   plain           offset         2  low, high
//   write_dword_at  plain           offset         4  bits 0-7 ... 24-31
//   write_byte_at   mirrored        2·(o & ~1)     4  bytes k, k+2 (k = o & 1)
//   write_word_at   mirrored, even  2·o            4  low in 0, 2; high in 1, 3
//   write_word_at   mirrored, odd   2·(o - 1)      8  low in 1, 3; high in 4, 6
//   write_dword_at  mirrored, even  2·o            8  both words, both copies
//
// The in-memory copy takes only what the device reported written; with
// SRAM_MODE_VERIFY the bytes are read back into the copy and compared.
#include <cstring>

#include "link/address_map.h"
#include "link/link.h"
#include "link/little_endian.h"
#include "link/state.h"
#include "transfer/engines.h"
#include "transfer/mirror_codec.h"

namespace razaziz {

namespace {

// Writes n new bytes at dev and verifies them; true when anything failed.
bool store(uint32_t dev, const uint8_t *bytes, uint32_t n) {
    if (!device_write(dev, bytes, n))
        return true;
    if (!verifies(state.mode))
        return false;
    uint8_t back[2 * dword_bytes];
    if (!read_back(dev, back, n))
        return true;
    const bool compared = !mirrored_layout(state.mode) || compares_copies(state.mode);
    return compared && std::memcmp(back, bytes, n) != 0;
}

bool store_plain(uint32_t offset, uint32_t value, uint32_t n) {
    uint8_t b[dword_bytes];
    store_le32(b, value);
    return store(offset, b, n);
}

} // namespace

bool write_byte_at(uint32_t offset, uint32_t value) {
    if (!mirrored_layout(state.mode))
        return store_plain(offset, value, 1);
    const uint32_t dev = mirrored_dword(offset);
    uint8_t b[dword_bytes];
    if (!fetch(dev, b, sizeof b))
        return true;
    merge_byte(b, offset & 1, static_cast<uint8_t>(value));
    return store(dev, b, sizeof b);
}

bool write_word_at(uint32_t offset, uint32_t value) {
    if (!mirrored_layout(state.mode))
        return store_plain(offset, value, 2);
    const auto low = static_cast<uint8_t>(value);
    const auto high = static_cast<uint8_t>(value >> 8);
    const uint32_t dev = mirrored_dword(offset);
    uint8_t b[2 * dword_bytes];
    if ((offset & 1) == 0) {
        // The old double-word is fetched although both its copies are replaced.
        if (!fetch(dev, b, dword_bytes))
            return true;
        merge_byte(b, 0, low);
        merge_byte(b, 1, high);
        return store(dev, b, dword_bytes);
    }
    if (!fetch(dev, b, sizeof b))
        return true;
    merge_byte(b, 1, low);
    merge_byte(b + dword_bytes, 0, high);
    return store(dev, b, sizeof b);
}

bool write_dword_at(uint32_t offset, uint32_t value) {
    if (!mirrored_layout(state.mode))
        return store_plain(offset, value, 4);
    if (offset & 1)
        return true;
    uint8_t words[dword_bytes];
    uint8_t b[2 * dword_bytes];
    store_le32(words, value);
    encode_words(words, b, 2);
    return store(mirrored_dword(offset), b, sizeof b);
}

} // namespace razaziz
