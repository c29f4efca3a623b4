// The identification record: the driver's three inventory texts and the
// library's own part number and revision.
#include <cstring>

#include "core/setup_lock.h"
#include "core/state.h"
#include "link/link.h"
#include "protocol/rb24_protocol.h"
#include "razaziz.h"

using namespace razaziz;

namespace {

// Copies a text up to its NUL, at most field - 1 characters, then a NUL.
// The bytes behind the NUL keep what the caller left there.
template <size_t field> void copy_text(char (&dst)[field], const char *src, size_t src_size) {
    const size_t limit = (src_size < field ? src_size : field) - 1;
    size_t n = 0;
    while (n < limit && src[n] != '\0')
        ++n;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

} // namespace

extern "C" int32_t RAZAZIZ_CALL vem_sram_inventory(sram_inventory *record) {
    if (record == nullptr || !with_settled_setup(open_link))
        return RAZAZIZ_NO_DEVICE;
    uint8_t reply[rb24::inventory_reply_size] = {};
    if (!query_inventory(reply))
        return 0;
    const auto *texts = reinterpret_cast<const char *>(reply);
    copy_text(record->driver_text_1, texts, rb24::inventory_text_size);
    copy_text(record->driver_text_2, texts + rb24::inventory_text_size, rb24::inventory_text_size);
    copy_text(record->driver_text_3, texts + 2 * rb24::inventory_text_size,
              rb24::inventory_text_size);
    copy_text(record->library_part_number, state.part_number, sizeof state.part_number);
    copy_text(record->library_revision, state.revision, sizeof state.revision);
    return 0;
}
