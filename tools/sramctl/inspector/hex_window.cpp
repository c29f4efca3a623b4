/*
 * Reads the bytes of a window from the device and writes them as hex, either straight or sorted
 * into the two copies of each bank. Both views go through read_device(), which takes device
 * offsets; for a mirrored layout bank_copies() translates the logical window first.
 */
#include "hex_window.h"

#include <vector>

#include "commands/hex_dump.h"
#include "errors.h"
#include "library_calls.h"
#include "mode_names.h"
#include "razaziz.h"

namespace sramctl::inspector {

namespace {

std::vector<uint8_t> read_device(uint32_t first, uint32_t size) {
    // Opened raw before each read, because first is a device offset and not a logical one.
    open_store(raw_mode);
    std::vector<uint8_t> bytes(size);
    const int32_t result = vem_sram_read(first, bytes.data(), size);
    if (!whole(result, size))
        throw call_failed("vem_sram_read", result);
    return bytes;
}

// Copy 1 and copy 2 of each logical byte of the window in one bank.
json_object bank_copies(uint32_t device_size, const window &w, unsigned bank) {
    // The range runs from the double-word of the window's first byte to the end of that of its
    // last, so one read brings both copies. The window must hold at least one byte.
    const uint32_t base = razaziz_mirrored_dword(razaziz_bank_offset(device_size, w.offset, bank));
    const uint32_t end =
        razaziz_mirrored_dword(razaziz_bank_offset(device_size, w.offset + w.length - 1, bank)) +
        RAZAZIZ_DWORD_BYTES;
    const std::vector<uint8_t> device = read_device(base, end - base);
    std::vector<uint8_t> copies[2];
    for (unsigned copy = 0; copy < 2; ++copy) {
        copies[copy].resize(w.length);
        // razaziz_copy_offset numbers copies from 1, hence copy + 1; taking base away turns its
        // device offset into an index.
        for (uint32_t i = 0; i < w.length; ++i)
            copies[copy][i] =
                device[razaziz_copy_offset(device_size, w.offset + i, bank, copy + 1) - base];
    }
    return json_object().add("copy1", hex_string(copies[0])).add("copy2", hex_string(copies[1]));
}

} // namespace

json_object raw_window(const window &w) {
    return json_object()
        .add("view", "raw")
        .add("offset", w.offset)
        .add("length", w.length)
        .add("hex", hex_string(read_device(w.offset, w.length)));
}

json_object logical_window(razaziz_layout layout, uint32_t device_size, const window &w) {
    json_list banks;
    if (razaziz_layout_is_mirrored(layout)) {
        for (unsigned bank = 0; bank < razaziz_bank_count(layout); ++bank)
            banks.push(bank_copies(device_size, w, bank));
    } else {
        banks.push(json_object().add("copy1", hex_string(read_device(w.offset, w.length))));
    }
    return json_object()
        .add("view", "logical")
        .add("layout", layout_name(layout))
        .add("offset", w.offset)
        .add("length", w.length)
        .add("banks", banks);
}

} // namespace sramctl::inspector
