// The fuzz input, read from the front: every byte sequence is a whole case,
// and a byte past the end reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

class input {
  public:
    input(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    bool more() const { return at_ < size_; }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }

    uint32_t u16() {
        const uint32_t low = byte();
        return low | uint32_t{byte()} << 8;
    }

    uint32_t u32() {
        const uint32_t low = u16();
        return low | u16() << 16;
    }

    // Up to n bytes, fewer where the input ends.
    std::vector<uint8_t> take(size_t n) {
        const size_t count = n < size_ - at_ ? n : size_ - at_;
        std::vector<uint8_t> out(data_ + at_, data_ + at_ + count);
        at_ += count;
        return out;
    }

  private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// The sizes an offset or a length is drawn near.
struct edges {
    uint32_t device;
    uint32_t logical;
    uint32_t usable;
};

// An offset or a length biased to the edges that matter: 0, the sizes the
// library works with, 4096, 2^31 and 2^32, each with its neighbours; else
// a value within twice the device, or any 32-bit value.
inline uint32_t edge_value(input &in, const edges &e) {
    const uint32_t near[] = {0,        1,         2,           4,
                             e.device, e.logical, e.usable,    e.usable / 2,
                             2048,     4096,      0x80000000u, 0xFFFFFFFFu};
    constexpr uint32_t count = sizeof near / sizeof near[0];
    const uint32_t pick = in.byte();
    if (pick < 3 * count)
        return near[pick / 3] + pick % 3 - 1; // the edge, one below or one above
    if (pick < 250)
        return in.u16() % (2 * e.device + 16);
    return in.u32();
}

} // namespace fuzz
