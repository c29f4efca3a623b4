// Every mirrored-word kernel this CPU runs, the portable one always among
// them, against a plain word loop: the same results and the same bytes in
// the whole destination, around it included, for every length from 0 to a
// few blocks, every source and destination alignment within a vector (for
// the decoders that store past the caches, every destination offset within
// a cache line), and a difference planted at every word of a range of
// several blocks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "mirrored_words_model.h"
#include "transfer/mirror_codec.h"

namespace {

using razaziz::mirror_block_words;
using razaziz::mirror_kernel_set;
using razaziz::mirror_kernels;
using bytes = std::vector<uint8_t>;

// ---- The plain word loops the kernels must equal -------------------------

using mirrored_words_model::copies_agree;

bool model_holds(const uint8_t *dwords, const uint8_t *src, size_t n) {
    for (size_t i = 0; i < n; ++i)
        for (size_t b = 0; b < 4; ++b)
            if (dwords[4 * i + b] != src[2 * i + b % 2])
                return false;
    return true;
}

// ---- Cases ----------------------------------------------------------------

constexpr size_t block = mirror_block_words;
constexpr size_t longest = 4 * block + 3; // words: every tail of a few blocks
constexpr size_t alignments = 32;         // bytes: the widest vector
constexpr size_t line = 64;               // bytes: where streamed words start
constexpr size_t margin = 64;             // canary bytes around every destination

// Room for length bytes at byte offset past a margin, with canaries on both
// sides.
struct placed {
    bytes memory;
    size_t at;
    placed(size_t length, size_t offset, uint8_t canary)
        : memory(2 * margin + line + length, canary), at(margin + offset) {}
    uint8_t *data() { return memory.data() + at; }
};

// A mirrored image of n words, clean, whose words all differ.
bytes clean_image(size_t n, std::mt19937 &random) {
    bytes words(2 * n);
    for (uint8_t &b : words)
        b = static_cast<uint8_t>(random());
    bytes dwords(4 * n);
    mirrored_words_model::encode(words.data(), dwords.data(), n);
    return dwords;
}

std::string where(size_t n, size_t from, size_t to) {
    return "words " + std::to_string(n) + ", source at " + std::to_string(from) +
           ", destination at " + std::to_string(to);
}

class mirror_kernel_test : public ::testing::TestWithParam<mirror_kernel_set> {
  protected:
    void SetUp() override {
        kernels_ = razaziz::runnable_kernels(GetParam());
        if (kernels_ == nullptr)
            GTEST_SKIP() << "this CPU or build does not run this kernel";
    }
    const mirror_kernels &kernel() const { return *kernels_; }

    // Decodes the image with the kernel's decoders, checked and not, and
    // with the model into equal canaried destinations; results and
    // destinations must agree. The streamed decoders with streamed set.
    void expect_decode_as_model(const bytes &image, size_t n, size_t from, size_t to,
                                bool streamed) {
        placed source(4 * n, from, 0);
        std::copy(image.begin(), image.end(), source.data());
        for (const bool check : {true, false}) {
            placed got(2 * n, to, 0xEE);
            placed want = got;
            const size_t wanted =
                mirrored_words_model::decode(source.data(), want.data(), n, check);
            const size_t result = decode(check, streamed, source.data(), got.data(), n);
            const std::string how =
                std::string(check ? "" : ", unchecked") + (streamed ? ", streamed" : "");
            ASSERT_EQ(result, wanted) << where(n, from, to) << how;
            ASSERT_EQ(got.memory, want.memory) << where(n, from, to) << how;
        }
    }
    void expect_both_decodes_as_model(const bytes &image, size_t n, size_t from, size_t to) {
        for (const bool streamed : {false, true})
            expect_decode_as_model(image, n, from, to, streamed);
    }

    size_t decode(bool check, bool streamed, const uint8_t *dwords, uint8_t *dst, size_t n) const {
        if (check)
            return (streamed ? kernel().decode_checked_streaming : kernel().decode_checked)(dwords,
                                                                                            dst, n);
        (streamed ? kernel().decode_unchecked_streaming : kernel().decode_unchecked)(dwords, dst,
                                                                                     n);
        return n;
    }

  private:
    const mirror_kernels *kernels_ = nullptr;
};

TEST_P(mirror_kernel_test, decodes_clean_ranges_of_every_length_and_alignment) {
    std::mt19937 random(7);
    for (size_t n = 0; n <= longest; ++n) {
        const bytes image = clean_image(n, random);
        for (size_t from = 0; from < alignments; ++from)
            for (size_t to = 0; to < alignments; ++to)
                expect_decode_as_model(image, n, from, to, false);
    }
}

// The streamed decoders start on a cache line after the words before it:
// every destination offset within a line, the source at varying offsets.
TEST_P(mirror_kernel_test, decodes_clean_ranges_past_the_caches_from_every_line_offset) {
    std::mt19937 random(5);
    for (size_t n = 0; n <= longest; ++n) {
        const bytes image = clean_image(n, random);
        for (size_t to = 0; to < line; ++to)
            expect_decode_as_model(image, n, (n + 7 * to) % alignments, to, true);
    }
}

// A difference in either byte of copy 1 or copy 2 of any word, in ranges
// that end on a block, past one, and short of one: the words before it
// placed, nothing after it touched.
TEST_P(mirror_kernel_test, stops_at_a_difference_planted_at_every_word) {
    std::mt19937 random(11);
    for (const size_t n : {block - 1, block, block + 1, 2 * block + 5, 3 * block, longest}) {
        for (size_t word = 0; word < n; ++word) {
            for (size_t byte = 0; byte < 4; ++byte) {
                bytes image = clean_image(n, random);
                image[4 * word + byte] ^= static_cast<uint8_t>(1u << (word % 8));
                const size_t from = (word + byte) % alignments;
                expect_both_decodes_as_model(image, n, from, (3 * word) % line);
            }
        }
    }
}

// Two differences: the first one stops the decoding, also where the second
// lies in the same block or in the block laid over the range's end.
TEST_P(mirror_kernel_test, stops_at_the_first_of_two_differences) {
    std::mt19937 random(13);
    const size_t n = 2 * block + 7;
    for (size_t first = 0; first < n; ++first) {
        bytes image = clean_image(n, random);
        image[4 * first + 2] ^= 0x80;
        image[4 * (n - 1)] ^= 0x01;
        expect_both_decodes_as_model(image, n, first % alignments, 0);
    }
}

TEST_P(mirror_kernel_test, encodes_and_checks_every_length_and_alignment) {
    std::mt19937 random(17);
    for (size_t n = 0; n <= longest; ++n) {
        placed words(2 * n, 0, 0);
        for (size_t i = 0; i < 2 * n; ++i)
            words.data()[i] = static_cast<uint8_t>(random());
        for (size_t from = 0; from < alignments; ++from) {
            placed source(2 * n, from, 0);
            std::copy(words.data(), words.data() + 2 * n, source.data());
            for (size_t to = 0; to < alignments; ++to) {
                placed want(4 * n, to, 0xEE);
                mirrored_words_model::encode(source.data(), want.data(), n);
                placed got(4 * n, to, 0xEE);
                kernel().encode(source.data(), got.data(), n);
                ASSERT_EQ(got.memory, want.memory) << where(n, from, to);
                ASSERT_TRUE(kernel().holds(want.data(), source.data(), n)) << where(n, from, to);
            }
        }
    }
}

// The streamed encoder starts on a cache line of its double-words after the
// words before it: every destination offset within a line, the same bytes
// as the model, nothing outside the range touched.
TEST_P(mirror_kernel_test, encodes_past_the_caches_from_every_line_offset) {
    std::mt19937 random(23);
    for (size_t n = 0; n <= longest; ++n) {
        const bytes words = clean_image(n, random); // any bytes serve as words
        for (size_t to = 0; to < line; ++to) {
            placed source(2 * n, (n + 7 * to) % alignments, 0);
            std::copy(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(2 * n),
                      source.data());
            placed want(4 * n, to, 0xEE);
            mirrored_words_model::encode(source.data(), want.data(), n);
            placed got(4 * n, to, 0xEE);
            kernel().encode_streaming(source.data(), got.data(), n);
            ASSERT_EQ(got.memory, want.memory) << where(n, 0, to) << ", streamed";
        }
    }
}

// A double-word that differs from the encoding in any one byte, anywhere in
// the range, is found.
TEST_P(mirror_kernel_test, finds_a_double_word_that_does_not_hold_its_word) {
    std::mt19937 random(19);
    for (const size_t n : {size_t{1}, block - 1, block, 3 * block + 1}) {
        const bytes words = clean_image(n, random); // any bytes serve as words
        bytes dwords(4 * n);
        mirrored_words_model::encode(words.data(), dwords.data(), n);
        for (size_t at = 0; at < 4 * n; ++at) {
            bytes changed = dwords;
            changed[at] ^= 0x10;
            ASSERT_EQ(kernel().holds(changed.data(), words.data(), n),
                      model_holds(changed.data(), words.data(), n))
                << "words " << n << ", byte " << at;
            ASSERT_FALSE(kernel().holds(changed.data(), words.data(), n));
        }
    }
}

std::string set_name(const ::testing::TestParamInfo<mirror_kernel_set> &set) {
    switch (set.param) {
    case mirror_kernel_set::portable:
        return "portable";
    case mirror_kernel_set::sse2:
        return "sse2";
    case mirror_kernel_set::avx2:
        return "avx2";
    case mirror_kernel_set::avx512:
        return "avx512";
    }
    return "unknown";
}

INSTANTIATE_TEST_SUITE_P(kernels, mirror_kernel_test,
                         ::testing::Values(mirror_kernel_set::portable, mirror_kernel_set::sse2,
                                           mirror_kernel_set::avx2, mirror_kernel_set::avx512),
                         set_name);

// The library takes the widest kernel the CPU runs; a CPU without SSE2
// (the DLL's i686 baseline) gets the portable one, which runs everywhere.
TEST(chosen_mirror_kernels, are_the_widest_this_cpu_runs) {
    const mirror_kernels *widest = razaziz::runnable_kernels(mirror_kernel_set::avx512);
    if (widest == nullptr)
        widest = razaziz::runnable_kernels(mirror_kernel_set::avx2);
    if (widest == nullptr)
        widest = razaziz::runnable_kernels(mirror_kernel_set::sse2);
    if (widest == nullptr)
        widest = razaziz::runnable_kernels(mirror_kernel_set::portable);
    ASSERT_NE(razaziz::runnable_kernels(mirror_kernel_set::portable), nullptr);
    EXPECT_EQ(&razaziz::chosen_kernels(), widest);
    std::printf("chosen kernel: %s\n", razaziz::chosen_kernels().name);
}

} // namespace
