// The reserved block and its exported functions: a window at the top of the
// logical store, from 4096 bytes below the usable size up to the logical
// size, reached by block offsets through the ordinary engines. It holds 4096
// bytes before the sizes are computed after a registration and 8192 after,
// when its upper half is the SAS area.
#include "core/library_lock.h"
#include "core/range.h"
#include "core/setup_lock.h"
#include "core/state.h"
#include "razaziz_layout.h"
#include "regions/sas_area.h"
#include "transfer/block_transfer.h"

using namespace razaziz;

namespace {

// The logical offset of a block range; false when the range leaves the block.
bool block_range(uint32_t offset, uint32_t length, uint32_t &at) {
    const int64_t start = razaziz_reserved_block_start(state.usable_size) + offset;
    if (start < 0 || exceeds(static_cast<uint64_t>(start), length, state.logical_size))
        return false;
    at = static_cast<uint32_t>(start);
    return true;
}

} // namespace

extern "C" int32_t RAZAZIZ_CALL sram_validation_res(uint32_t offset, uint32_t length) {
    return with_settled_setup([&] { return exceeds(offset, length, state.logical_size) ? 1 : 0; });
}

// Without the lock while the shadow serves it, like vem_sram_read.
extern "C" int32_t RAZAZIZ_CALL vem_sram_read_res(uint32_t offset, void *buffer, uint32_t length) {
    return with_shadow_or_lock_on(buffer, length, [&](route where) -> int32_t {
        uint32_t at = 0;
        if (!block_range(offset, length, at) || length == 0)
            return 0;
        return static_cast<int32_t>(routed_read(where, at, static_cast<uint8_t *>(buffer), length));
    });
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_write_res(uint32_t offset, const void *buffer,
                                                   uint32_t length) {
    return with_library_lock_on(buffer, length, [&]() -> int32_t {
        uint32_t at = 0;
        if (!block_range(offset, length, at))
            return 0;
        return static_cast<int32_t>(write_banks(at, static_cast<const uint8_t *>(buffer), length));
    });
}

extern "C" int32_t RAZAZIZ_CALL vem_res_mem_registration(void) {
    return with_library_lock(0, [] {
        register_sas_area();
        return 0;
    });
}
