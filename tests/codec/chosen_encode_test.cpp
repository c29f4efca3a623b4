// The library's encode (encode_words) picks streaming stores for a range
// whose double-words exceed the last-level cache, cached ones below: the
// same bytes either way, the bytes around the range untouched. The
// portable kernel's bytes, which mirror_kernels_test.cpp checks against
// the plain word loop, stand for the expected ones.
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "transfer/mirror_codec.h"

namespace {

using bytes = std::vector<uint8_t>;

constexpr size_t margin = 64; // canary bytes around the range, at least
constexpr size_t offset = 20; // off a cache line: streaming starts inside the range

TEST(chosen_mirror_kernels, encode_gives_the_same_bytes_below_and_past_the_cache) {
    razaziz::chosen_kernels();
    const size_t past = razaziz::streamed_encode_words.load();
    // Set by the choice; a last-level cache under 1 GiB.
    ASSERT_LT(past, size_t{1} << 28) << "the choice tells where streaming starts";
    const razaziz::mirror_kernels *portable =
        razaziz::runnable_kernels(razaziz::mirror_kernel_set::portable);
    std::mt19937 random(29);
    for (const size_t n : {past - 1, past + 37}) {
        bytes words(2 * n);
        for (uint8_t &b : words)
            b = static_cast<uint8_t>(random());
        bytes want(4 * n + 2 * margin, 0xEE);
        bytes got = want;
        portable->encode(words.data(), want.data() + margin + offset, n);
        razaziz::encode_words(words.data(), got.data() + margin + offset, n);
        ASSERT_TRUE(got == want) << n << " words"; // no dump of 32 MiB
    }
}

} // namespace
