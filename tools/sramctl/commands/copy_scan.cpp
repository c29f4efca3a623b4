/*
 * Walks a raw device image word by logical word and picks out those whose stored copies disagree.
 * Both scans fetch words through word_at and hand a finding to the callback at once; describe,
 * repair_value and finding_text then turn it into a verdict, a value to write or a line of text.
 * Nothing here keeps state or writes to the device.
 */
#include "copy_scan.h"

#include <fmt/format.h>

#include "razaziz_layout.h"

namespace sramctl {

namespace {

constexpr uint32_t word_bytes = 2;

bool same(const mirrored_word &a, const mirrored_word &b) {
    return a.copy1 == b.copy1 && a.copy2 == b.copy2;
}

uint32_t logical_size(razaziz_layout layout, const std::vector<uint8_t> &device) {
    return razaziz_logical_size(layout, static_cast<uint32_t>(device.size()));
}

} // namespace

mirrored_word word_at(const std::vector<uint8_t> &device, uint32_t offset, unsigned bank) {
    // The offsets are worked out from the size of the vector, so device must be the whole raw
    // image, not a window of it.
    const auto size = static_cast<uint32_t>(device.size());
    return {razaziz_load_le16(&device[razaziz_copy_offset(size, offset, bank, 1)]),
            razaziz_load_le16(&device[razaziz_copy_offset(size, offset, bank, 2)])};
}

void scan_mirror_layout(const std::vector<uint8_t> &device,
                        const std::function<void(const copy_finding &)> &take) {
    const uint32_t size = logical_size(RAZAZIZ_LAYOUT_MIRRORED, device);
    for (uint32_t offset = 0; offset < size; offset += word_bytes) {
        const mirrored_word w = word_at(device, offset, 0);
        if (!w.copies_agree())
            take({offset, w});
    }
}

void scan_dual_layout(const std::vector<uint8_t> &device,
                      const std::function<void(const bank_finding &)> &take) {
    const uint32_t size = logical_size(RAZAZIZ_LAYOUT_DUAL, device);
    for (uint32_t offset = 0; offset < size; offset += word_bytes) {
        const mirrored_word a = word_at(device, offset, 0);
        const mirrored_word b = word_at(device, offset, 1);
        // Agreement inside each bank is not enough: 0x1111 twice in A and 0x2222 twice in B passes
        // the first two tests and is caught only by same.
        if (!a.copies_agree() || !b.copies_agree() || !same(a, b))
            take({offset, a, b});
    }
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

std::string finding_text(uint32_t offset, const std::string &what,
                         const std::vector<mirrored_word> &copies) {
    std::string text = fmt::format("word at 0x{:08x}: {}: ", offset, what);
    if (copies.size() == 1)
        return text + fmt::format("0x{:04x} / 0x{:04x}", copies[0].copy1, copies[0].copy2);
    // Any count but one is taken as two banks, so copies must hold at least two entries here, bank
    // A first.
    return text + fmt::format("bank A 0x{:04x} / 0x{:04x}, bank B 0x{:04x} / 0x{:04x}",
                              copies[0].copy1, copies[0].copy2, copies[1].copy1, copies[1].copy2);
}

std::optional<uint16_t> repair_value(const bank_finding &finding) {
    const bool a = finding.bank_a.copies_agree();
    const bool b = finding.bank_b.copies_agree();
    // Copies 5/5 in A and 5/7 in B give true and false, so A's 5 is returned; 5/5 and 7/7 give
    // true twice, so there is no value.
    if (a == b)
        return std::nullopt;
    return a ? finding.bank_a.copy1 : finding.bank_b.copy1;
}

} // namespace sramctl
