// The exception log at the start of the SAS area, and its append,
// vem_sram_writeexception: a count byte naming the slot written last (0 for
// an empty log) and the slots after it, used as a ring.
#include "core/library_lock.h"
#include "razaziz_layout.h"
#include "regions/sas_area.h"
#include "transfer/block_transfer.h"

using namespace razaziz;

namespace {

// The last slot wraps to slot 1, and a damaged count above it starts the
// ring again, never leaving the log.
uint8_t next_slot(uint8_t count) {
    return count >= RAZAZIZ_EXCEPTION_LOG_SLOTS ? 1 : static_cast<uint8_t>(count + 1);
}

} // namespace

extern "C" uint8_t RAZAZIZ_CALL vem_sram_writeexception(uint32_t code) {
    return with_library_lock(uint8_t{0}, [&] {
        sas_area area{};
        uint8_t count = 0;
        // The count comes from the first bank; code and count go to every
        // bank, the count only once the code is in place.
        if (current_sas_area(area) && block_read(area.start, &count, 1) == 1) {
            const uint8_t slot = next_slot(count);
            const auto byte = static_cast<uint8_t>(code);
            if (write_banks(area.start + slot, &byte, 1) == 1)
                write_banks(area.start, &slot, 1);
        }
        return uint8_t{0};
    });
}
