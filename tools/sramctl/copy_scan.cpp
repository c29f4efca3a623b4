#include "copy_scan.h"

namespace sramctl {

namespace {

constexpr uint32_t dword_bytes = 4;
constexpr uint32_t word_bytes = 2;

uint16_t le16(const std::vector<uint8_t> &bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

mirrored_word word_at(const std::vector<uint8_t> &device, size_t at) {
    return {le16(device, at), le16(device, at + word_bytes)};
}

bool same(const mirrored_word &a, const mirrored_word &b) {
    return a.copy1 == b.copy1 && a.copy2 == b.copy2;
}

} // namespace

std::vector<copy_finding> scan_mirror_layout(const std::vector<uint8_t> &device) {
    std::vector<copy_finding> found;
    for (size_t at = 0; at + dword_bytes <= device.size(); at += dword_bytes) {
        const mirrored_word w = word_at(device, at);
        if (!w.copies_agree())
            found.push_back({static_cast<uint32_t>(at / 2), w});
    }
    return found;
}

std::vector<bank_finding> scan_dual_layout(const std::vector<uint8_t> &device) {
    std::vector<bank_finding> found;
    const size_t bank_distance = device.size() / 4; // in logical offsets
    const size_t bank_words = device.size() / (2 * dword_bytes);
    for (size_t k = 0; k < bank_words; ++k) {
        const size_t offset = k * word_bytes;
        const mirrored_word a = word_at(device, 2 * offset);
        const mirrored_word b = word_at(device, 2 * ((offset + bank_distance) & ~size_t{1}));
        if (!a.copies_agree() || !b.copies_agree() || !same(a, b))
            found.push_back({static_cast<uint32_t>(offset), a, b});
    }
    return found;
}

std::string describe(const bank_finding &finding) {
    const bool a = finding.bank_a.copies_agree();
    const bool b = finding.bank_b.copies_agree();
    if (!a && !b)
        return "copies differ in both banks";
    if (!a)
        return "copies differ in bank A";
    if (!b)
        return "copies differ in bank B";
    return "banks differ";
}

std::optional<uint16_t> repair_value(const bank_finding &finding) {
    const bool a = finding.bank_a.copies_agree();
    const bool b = finding.bank_b.copies_agree();
    // With bank A 0x6261 / 0xee61 and bank B 0x6261 / 0x6261, a is false and b true, so bank B's
    // 0x6261 is returned.
    if (a == b)
        return std::nullopt;
    return a ? finding.bank_a.copy1 : finding.bank_b.copy1;
}

} // namespace sramctl
