// Scalar writes: vem_sram_writebyte, vem_sram_writeword,
// vem_sram_writedword and their engines, one positioned write of n new
// bytes at dev, the old bytes fetched first where the new ones keep some
// of them.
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
// The device takes the new bytes from the engine's own buffer and the
// shadow takes them once it did: for so few bytes, putting them together in
// the shadow first would save nothing. A write that fails reads its range
// back into the shadow (link.h); with SRAM_MODE_VERIFY the bytes are read
// back into the shadow and compared. In the dual-bank layout bank B is
// written only after bank A succeeded.
#include <cstring>

#include "core/address_map.h"
#include "core/library_lock.h"
#include "core/range.h"
#include "core/state.h"
#include "link/link.h"
#include "razaziz_layout.h"
#include "transfer/mirror_codec.h"

namespace razaziz {

namespace {

// Writes n new bytes at dev and verifies them; true when all of it succeeded.
bool store(uint32_t dev, const uint8_t *bytes, uint32_t n, bool compare) {
    if (!device_write(dev, bytes, n))
        return false;
    if (!state.mode.verifies)
        return true;
    uint8_t back[2 * dword_bytes];
    if (!read_back(dev, back, n))
        return false;
    return !compare || std::memcmp(back, bytes, n) == 0;
}

bool store_plain(uint32_t offset, uint32_t value, uint32_t n) {
    uint8_t b[dword_bytes];
    razaziz_store_le32(b, value);
    return store(offset, b, n, true);
}

// Mirrored read-backs are compared unless the mode leaves copies unchecked.
bool store_mirrored(uint32_t dev, const uint8_t *bytes, uint32_t n) {
    return store(dev, bytes, n, state.mode.compares_copies);
}

[[gnu::always_inline]] inline bool mirrored_byte(uint32_t offset, uint32_t value) {
    const uint32_t dev = razaziz_mirrored_dword(offset);
    uint8_t b[dword_bytes];
    if (!fetch(dev, b, sizeof b))
        return false;
    merge_byte(b, offset & 1, static_cast<uint8_t>(value));
    return store_mirrored(dev, b, sizeof b);
}

[[gnu::always_inline]] inline bool mirrored_word(uint32_t offset, uint32_t value) {
    const auto low = static_cast<uint8_t>(value);
    const auto high = static_cast<uint8_t>(value >> 8);
    const uint32_t dev = razaziz_mirrored_dword(offset);
    uint8_t b[2 * dword_bytes];
    if ((offset & 1) == 0) {
        // The old double-word is fetched although both its copies are replaced.
        if (!fetch(dev, b, dword_bytes))
            return false;
        merge_byte(b, 0, low);
        merge_byte(b, 1, high);
        return store_mirrored(dev, b, dword_bytes);
    }
    if (!fetch(dev, b, sizeof b))
        return false;
    merge_byte(b, 1, low);
    merge_byte(b + dword_bytes, 0, high);
    return store_mirrored(dev, b, sizeof b);
}

[[gnu::always_inline]] inline bool mirrored_dword(uint32_t offset, uint32_t value) {
    if (offset & 1)
        return false;
    uint8_t words[dword_bytes];
    uint8_t b[2 * dword_bytes];
    razaziz_store_le32(words, value);
    encode_words(words, b, 2);
    return store_mirrored(razaziz_mirrored_dword(offset), b, sizeof b);
}

using scalar_writer = bool (*)(uint32_t offset, uint32_t value);

[[gnu::always_inline]] inline bool plain_byte(uint32_t offset, uint32_t value) {
    return store_plain(offset, value, 1);
}
[[gnu::always_inline]] inline bool plain_word(uint32_t offset, uint32_t value) {
    return store_plain(offset, value, 2);
}
[[gnu::always_inline]] inline bool plain_dword(uint32_t offset, uint32_t value) {
    return store_plain(offset, value, 4);
}

// The engine of one width: its plain or its mirrored write, by the layout.
template <scalar_writer plain, scalar_writer mirrored>
[[gnu::always_inline]] inline bool write_at(uint32_t offset, uint32_t value) {
    switch (state.mode.layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return plain(offset, value);
    case RAZAZIZ_LAYOUT_MIRRORED:
    case RAZAZIZ_LAYOUT_DUAL:
        return mirrored(offset, value);
    }
    return false;
}

constexpr scalar_writer write_byte_at = write_at<plain_byte, mirrored_byte>;
constexpr scalar_writer write_word_at = write_at<plain_word, mirrored_word>;
constexpr scalar_writer write_dword_at = write_at<plain_dword, mirrored_dword>;

// Bank B only after bank A succeeded; true when every pass did. The engine
// is a template argument, so that each export is one inlined path.
template <scalar_writer engine> bool write_value_banks(uint32_t offset, uint32_t value) {
    if (!engine(offset, value))
        return false;
    if (razaziz_bank_count(state.mode.layout) == 1)
        return true;
    return engine(bank_b(offset), value);
}

template <scalar_writer engine>
uint8_t write_value(uint32_t offset, uint32_t width, uint32_t value) {
    return with_library_lock(uint8_t{RAZAZIZ_FAILED_BYTE}, [&]() -> uint8_t {
        if (range_exceeded(offset, width))
            return 0;
        return write_value_banks<engine>(offset, value) ? 0 : RAZAZIZ_FAILED_BYTE;
    });
}

} // namespace

} // namespace razaziz

using namespace razaziz;

extern "C" uint8_t RAZAZIZ_CALL vem_sram_writebyte(uint32_t offset, uint32_t value) {
    return write_value<write_byte_at>(offset, 1, value);
}

extern "C" uint8_t RAZAZIZ_CALL vem_sram_writeword(uint32_t offset, uint32_t value) {
    return write_value<write_word_at>(offset, 2, value);
}

extern "C" uint8_t RAZAZIZ_CALL vem_sram_writedword(uint32_t offset, uint32_t value) {
    return write_value<write_dword_at>(offset, 4, value);
}
