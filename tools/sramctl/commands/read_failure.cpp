/*
 * Turns a failed library read or write into a message that names the damage where it can and the
 * command to run next. When read_block comes up short, why_read_failed switches the library to the
 * raw device, copies it into memory and has first_refused_byte repeat the layout's comparisons
 * over the failed range; damaged_word then describes the word found. The library is left raw after
 * that, so no further call in the old mode may follow. The write side works from the mode alone
 * and leaves the device and the library untouched.
 */
#include "read_failure.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "copy_scan.h"
#include "errors.h"
#include "library_calls.h"
#include "mode_names.h"

namespace sramctl {

namespace {

// The first logical byte of the range on which the library's read fails on
// these device bytes: one whose copies differ where the layout compares
// them, or in the dual-bank layout (for values) whose banks differ.
std::optional<uint32_t> first_refused_byte(const std::vector<uint8_t> &device, uint8_t mode,
                                           read_kind kind, uint32_t first, uint32_t length) {
    const razaziz_layout l = razaziz_layout_of(mode);
    const auto size = static_cast<uint32_t>(device.size());
    const bool compares = compares_copies(mode);
    // Added in 64 bits, since first 0xfffffff0 with length 0x20 would wrap to 0x10 and end the
    // search at once. The cut at the logical size keeps copy from indexing past the device's
    // bytes.
    const uint64_t end =
        std::min<uint64_t>(uint64_t{first} + length, razaziz_logical_size(l, size));
    auto copy = [&](uint32_t offset, unsigned bank, unsigned which) {
        return device[razaziz_copy_offset(size, offset, bank, which)];
    };
    auto copies_differ = [&](uint32_t offset, unsigned bank) {
        // When the mode does not compare copies this is always false, which leaves only the test
        // of bank against bank below.
        return compares && copy(offset, bank, 1) != copy(offset, bank, 2);
    };
    for (uint64_t at = first; at < end; ++at) {
        const auto offset = static_cast<uint32_t>(at);
        bool refused = false;
        switch (l) {
        case RAZAZIZ_LAYOUT_PLAIN:
            break;
        case RAZAZIZ_LAYOUT_MIRRORED:
            refused = copies_differ(offset, 0);
            break;
        case RAZAZIZ_LAYOUT_DUAL:
            // Bank 1 counts for both kinds, bank 0 for values only. With copies 5 and 7 in bank 0
            // and 5 and 5 in bank 1, a block read is not refused but a value read is. The last
            // test needs just one copy from each bank, as the tests before it have covered the
            // second ones.
            refused = copies_differ(offset, 1) ||
                      (kind == read_kind::value &&
                       (copies_differ(offset, 0) || copy(offset, 0, 1) != copy(offset, 1, 1)));
            break;
        }
        if (refused)
            return offset;
    }
    return std::nullopt;
}

std::string damaged_word(const std::vector<uint8_t> &device, razaziz_layout l, uint32_t word) {
    const mirrored_word a = word_at(device, word, 0);
    const char *name = layout_name(l);
    // The plain layout never refuses a byte, so a single bank here means the mirrored layout.
    if (razaziz_bank_count(l) == 1)
        return fmt::format("{}; 'sramctl --mode {} check' lists every damaged word",
                           finding_text(word, "copies differ", {a}), name);
    const bank_finding f{word, a, word_at(device, word, 1)};
    return fmt::format("{}; {}", finding_text(word, describe(f), {f.bank_a, f.bank_b}),
                       repair_value(f) ? "'sramctl --mode dual check --repair' mends it"
                                       : "nothing tells which value is right; 'sramctl --mode "
                                         "dual check' lists every damaged word");
}

} // namespace

std::string why_read_failed(uint8_t mode, read_kind kind, uint32_t first, uint32_t length) {
    // The library lets its shadow go first, so that the copy of the raw
    // device takes its place instead of doubling the memory; it is
    // configured again raw.
    vem_sram_access(raw_mode | SRAM_MODE_RELEASE);
    std::vector<uint8_t> device;
    try {
        device = read_raw_device();
    } catch (const run_error &) {
        return "the device reported an error, and reading the raw device fails as well: it does "
               "not answer reads; 'sramctl info' shows whether it answers at all";
    }
    // Clearing the lowest bit gives the start of the two-byte word: a refused byte at 0x1235 is
    // reported as the word at 0x1234.
    if (const auto refused = first_refused_byte(device, mode, kind, first, length))
        return damaged_word(device, razaziz_layout_of(mode), *refused & ~1u);
    return "the device reported an error; the raw device reads back without differing copies "
           "there now: run the command again";
}

void read_block(uint8_t mode, uint32_t first, uint8_t *bytes, uint32_t length) {
    const int32_t result = vem_sram_read(first, bytes, length);
    if (!whole(result, length))
        throw call_failed("vem_sram_read", result,
                          why_read_failed(mode, read_kind::block, first, length));
}

std::string why_write_failed(uint8_t mode) {
    const razaziz_layout l = razaziz_layout_of(mode);
    // The plain layout keeps one copy of each byte, so check would have nothing to compare.
    if (!razaziz_layout_is_mirrored(l))
        return "the device failed the write and may hold part of the bytes: read the range back "
               "to see what it holds";
    return fmt::format("the device failed the write and may hold part of the bytes: 'sramctl "
                       "--mode {} check' shows words left with differing copies or banks",
                       layout_name(l));
}

} // namespace sramctl
