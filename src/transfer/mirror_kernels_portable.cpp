// The portable kernel: plain C++ over whole blocks, for any CPU (the DLL's
// i686 baseline has no vector unit). Each block loop has a fixed trip
// count, so the compiler unrolls it and, where the target has vectors,
// vectorises it.
#include "transfer/mirror_blocks.h"

namespace razaziz {

namespace {

struct portable_ops {
    static constexpr size_t block = mirror_block_words;

    static void narrow_block(const uint8_t *dwords, uint8_t *dst) {
        kernel_words::narrowed(dwords, dst, block);
    }

    // Checks the block and stores copy 1 when it is clean.
    static bool checked(const uint8_t *dwords, uint8_t *dst) {
        uint32_t differ = 0;
        for (size_t i = 0; i < block; ++i) {
            const uint32_t value = razaziz_load_le32(dwords + 4 * i);
            differ |= value ^ (value >> 16);
        }
        if ((differ & 0xFFFFu) != 0)
            return false;
        narrow_block(dwords, dst);
        return true;
    }

    // No stores past the caches: streaming decodes as usual.
    static bool checked_streamed(const uint8_t *dwords, uint8_t *dst) {
        return checked(dwords, dst);
    }
    static void narrow_streamed(const uint8_t *dwords, uint8_t *dst) { narrow_block(dwords, dst); }
    static void end_streams() {}

    static void encode_block(const uint8_t *src, uint8_t *dwords) {
        kernel_words::encoded(src, dwords, block);
    }
    static void encode_streamed(const uint8_t *src, uint8_t *dwords) { encode_block(src, dwords); }

    static bool holds_block(const uint8_t *dwords, const uint8_t *src) {
        return kernel_words::held(dwords, src, block);
    }
};

} // namespace

RAZAZIZ_MIRROR_KERNELS(portable_kernels, "portable", portable_ops)

} // namespace razaziz
