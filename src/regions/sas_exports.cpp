// The exported functions of the SAS area: registration, the exception log
// append, and area transfers.
#include "link/library_lock.h"
#include "link/range.h"
#include "link/state.h"
#include "razaziz.h"
#include "regions/sas_area.h"
#include "transfer/banks.h"

using namespace razaziz;

namespace {

template <typename Transfer>
int32_t area_transfer(uint32_t offset, uint32_t length, Transfer move) {
    return with_library_lock(0, [&]() -> int32_t {
        sas_area area{};
        if (!current_sas_area(area) || exceeds(offset, length, area.size))
            return 0;
        return static_cast<int32_t>(move(area.start + offset));
    });
}

// The count byte names the slot written last; 127 wraps to slot 1, and a
// damaged count above 127 starts the ring again, never leaving the log.
uint8_t next_slot(uint8_t count) {
    return count >= exception_log_slots ? 1 : count + 1;
}

} // namespace

extern "C" int32_t RAZAZIZ_CALL vem_sas_registration(void) {
    if (state.device_size == 0) {
        vem_sram_access(SRAM_MODE_DIRECT);
        vem_sram_size();
    }
    return with_library_lock(0, [] {
        register_sas_area();
        return 0;
    });
}

extern "C" uint8_t RAZAZIZ_CALL vem_sram_writeexception(uint32_t code) {
    return with_library_lock(uint8_t{0}, [&] {
        sas_area area{};
        uint8_t count = 0;
        // The count comes from the first copy; code and count go to every copy,
        // the count only once the code is in place.
        if (current_sas_area(area) && block_read(area.start, &count, 1) == 1) {
            const uint8_t slot = next_slot(count);
            const auto byte = static_cast<uint8_t>(code);
            if (write_banks(area.start + slot, &byte, 1) == 1)
                write_banks(area.start, &slot, 1);
        }
        return uint8_t{0};
    });
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_read_SAS(uint32_t offset, void *buffer, uint32_t length) {
    return area_transfer(offset, length, [&](uint32_t at) {
        return read_banks(at, static_cast<uint8_t *>(buffer), length);
    });
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_write_SAS(uint32_t offset, const void *buffer,
                                                   uint32_t length) {
    return area_transfer(offset, length, [&](uint32_t at) {
        return write_banks(at, static_cast<const uint8_t *>(buffer), length);
    });
}
