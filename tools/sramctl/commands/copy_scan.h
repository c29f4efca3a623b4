// What check looks for in an image of the raw device: mirrored words whose
// two copies differ, and dual-bank words whose banks differ. Each word is
// found where the library keeps it (razaziz_layout.h): the word at logical
// offset o of bank A or B has copy 1 at razaziz_copy_offset(S, o, bank, 1)
// and copy 2 two bytes above.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sramctl {

struct mirrored_word {
    uint16_t copy1;
    uint16_t copy2;
    bool copies_agree() const { return copy1 == copy2; }
};

struct copy_finding { // mirror layout
    uint32_t offset;  // logical offset of the word
    mirrored_word word;
};

struct bank_finding { // dual layout
    uint32_t offset;  // logical offset of the word in each bank
    mirrored_word bank_a;
    mirrored_word bank_b;
};

// The word at logical offset o of a bank as the device holds its copies.
mirrored_word word_at(const std::vector<uint8_t> &device, uint32_t offset, unsigned bank);

// Each damaged word handed to take as it is found, in order of offset, so
// that a device full of them costs no memory for them.
void scan_mirror_layout(const std::vector<uint8_t> &device,
                        const std::function<void(const copy_finding &)> &take);
void scan_dual_layout(const std::vector<uint8_t> &device,
                      const std::function<void(const bank_finding &)> &take);

// What is wrong with the word: "copies differ in bank A", ... "banks differ".
std::string describe(const bank_finding &finding);

// "word at 0x00000010: copies differ: 0x6261 / 0xee61", with the copies of
// each bank ("bank A 0x6261 / 0x6261, bank B ...") where there are two.
std::string finding_text(uint32_t offset, const std::string &what,
                         const std::vector<mirrored_word> &copies);

// The value that mends a dual-bank word: that of the one bank whose copies
// agree. None when both banks or neither hold agreeing copies, for then
// nothing tells which value is right.
std::optional<uint16_t> repair_value(const bank_finding &finding);

} // namespace sramctl
