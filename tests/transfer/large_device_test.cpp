// A device of 64 MiB, four times what the 16 MiB scratch holds: full-length
// transfers are served, whatever is staged goes in pieces of at most 16 MiB,
// and plain transfers go to and from the caller's buffer in one request.
#include "transfer_support.h"

namespace {

constexpr uint32_t device_size = 64 * MiB;
constexpr uint32_t half = device_size / 2;
constexpr uint32_t piece = 16 * MiB; // what scratch holds

// Device bytes from..from+length-1 moved by requests of one kind, in order:
// in pieces of at most 16 MiB, or straight in one request.
struct span {
    const char *kind;
    uint32_t from;
    uint32_t length;
    bool one_request;
};

::testing::AssertionResult moved_as(const lines &trace, const std::vector<span> &spans) {
    size_t at = 0;
    for (const span &s : spans) {
        for (uint32_t done = 0; done < s.length;) {
            const std::string offset = std::to_string(s.from + done);
            const std::string head = std::string(s.kind) + " " + offset + " ";
            if (at + 1 >= trace.size() || trace[at] != "set " + offset ||
                trace[at + 1].rfind(head, 0) != 0)
                return ::testing::AssertionFailure()
                       << "request " << at << ": want set and " << head << "...";
            const std::string count = trace[at + 1].substr(head.size());
            const auto n = static_cast<uint32_t>(std::stoul(count));
            const uint32_t most = s.one_request ? s.length : std::min(piece, s.length - done);
            if (count != std::to_string(n) || n == 0 || n > most || (s.one_request && n != most))
                return ::testing::AssertionFailure() << trace[at + 1] << ": at most " << most;
            done += n;
            at += 2;
        }
    }
    if (at != trace.size())
        return ::testing::AssertionFailure() << "further request " << trace[at];
    return ::testing::AssertionSuccess();
}

struct large_case {
    uint32_t mode;
    std::vector<span> write; // the write's requests, verified
    std::vector<span> read;
};

void PrintTo(const large_case &c, std::ostream *os) {
    *os << mode_text(c.mode);
}

class large_device : public transfer_test, public ::testing::WithParamInterface<large_case> {};

TEST_P(large_device, FullLengthTransfersAreServed) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const large_case c = GetParam();
    attach(device_size);
    configure(c.mode | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY);
    const auto usable = static_cast<uint32_t>(sram().vem_sram_size());
    forget_requests();

    const bytes data = pattern(usable, 3);
    ASSERT_EQ(sram().vem_sram_write(0, data.data(), usable), static_cast<int32_t>(usable));
    EXPECT_TRUE(moved_as(requests(), c.write));
    forget_requests();

    bytes buffer(usable, 0xEE);
    ASSERT_EQ(sram().vem_sram_read(0, buffer.data(), usable), static_cast<int32_t>(usable));
    EXPECT_TRUE(moved_as(requests(), c.read));
    EXPECT_TRUE(same_bytes(buffer, data));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, large_device,
    ::testing::Values(large_case{plain_mode,
                                 {{"write", 0, device_size, true}, {"read", 0, device_size, false}},
                                 {{"read", 0, device_size, true}}},
                      large_case{
                          SRAM_MODE_MIRROR,
                          {{"write", 0, device_size, false}, {"read", 0, device_size, false}},
                          {{"read", 0, device_size, false}}},
                      large_case{SRAM_MODE_DUAL,
                                 {{"write", 0, half, false},
                                  {"read", 0, half, false},
                                  {"write", half, half, false},
                                  {"read", half, half, false}},
                                 {{"read", 0, half, false}, {"read", half, half, false}}}));

// An odd range spans the pieces with its lead and tail bytes at either end;
// the pieces decode as one range, from the device and from the copy, and a
// difference in a later piece leaves the bytes before it placed.
class large_mirrored_range : public transfer_test {};

TEST_F(large_mirrored_range, PiecesDecodeAsOneRange) {
    RAZAZIZ_NEEDS_SIMULATOR();
    attach(device_size);
    const bytes logical = pattern(device_size / 2, 5);
    poke(0, mirror_image(logical));
    const uint32_t offset = 3;
    const uint32_t length = device_size / 2 - 6;
    const auto first = logical.begin() + offset;
    bytes want(first, first + length);
    for (uint32_t mode : {SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, SRAM_MODE_MIRROR}) {
        SCOPED_TRACE(mode_text(mode));
        configure(mode);
        bytes buffer(length, 0xEE);
        ASSERT_EQ(sram().vem_sram_read(offset, buffer.data(), length),
                  static_cast<int32_t>(length));
        EXPECT_TRUE(same_bytes(buffer, want));
        if (mode & SRAM_MODE_DIRECT) {
            EXPECT_TRUE(moved_as(requests(), {{"read", 4, 2 * length + 4, false}}));
        } else {
            EXPECT_EQ(requests(), lines{});
        }
    }

    // Copy 2 of a word halfway through the range.
    const uint32_t word = 2 + piece; // its logical offset
    poke(2 * word + 2, {static_cast<uint8_t>(logical[word] ^ 1)});
    configure(SRAM_MODE_MIRROR | SRAM_MODE_DIRECT);
    bytes buffer(length, 0xEE);
    EXPECT_EQ(sram().vem_sram_read(offset, buffer.data(), length), 0);
    std::fill(want.begin() + (word - offset), want.end(), 0xEE);
    EXPECT_TRUE(same_bytes(buffer, want));
}

// A written run long enough to reach the copy by stores past the caches
// leaves the copy equal to the device, across the pieces and at both edges.
TEST_F(large_mirrored_range, LongRunsReachTheCopy) {
    attach(device_size);
    configure(SRAM_MODE_MIRROR);
    const uint32_t offset = 5;
    const uint32_t length = device_size / 2 - 10;
    const bytes data = pattern(length, 7);
    ASSERT_EQ(sram().vem_sram_write(offset, data.data(), length), static_cast<int32_t>(length));
    EXPECT_TRUE(same_bytes(copy_image(0, device_size), peek(0, device_size)));
}

} // namespace
