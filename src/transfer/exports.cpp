// The exported block and scalar transfers: the library lock, the range test
// against the usable size, and the bank passes.
#include "link/library_lock.h"
#include "link/range.h"
#include "razaziz.h"
#include "transfer/banks.h"

using namespace razaziz;

namespace {

// The write exports return this on failure and 0 otherwise. A byte read returns it too, so a
// stored 0xFF looks the same as a failed read.
constexpr uint8_t byte_failure = 0xFF;
constexpr int32_t value_failure = -1;

// Shared body of the scalar reads. Result sets the export's return type, and failure is the value
// a failed engine read turns into.
template <typename Result>
Result read_value(uint32_t offset, uint32_t width, scalar_reader engine, Result failure) {
    return with_library_lock(failure, [&]() -> Result {
        // An out-of-range read gives 0, not failure, so the caller sees it as a stored zero.
        if (range_exceeded(offset, width))
            return 0;
        const scalar got = read_value_banks(offset, width, engine);
        return got.failed ? failure : static_cast<Result>(got.value);
    });
}

// Shared body of the scalar writes. width serves only the range test; the engine passed in must
// match it.
uint8_t write_value(uint32_t offset, uint32_t width, uint32_t value, scalar_writer engine) {
    return with_library_lock(byte_failure, [&]() -> uint8_t {
        // Out of range, nothing is written, yet the result is 0, as on success.
        if (range_exceeded(offset, width))
            return 0;
        return write_value_banks(offset, value, engine) ? byte_failure : 0;
    });
}

} // namespace

extern "C" int32_t RAZAZIZ_CALL vem_sram_read(uint32_t offset, void *buffer, uint32_t length) {
    return with_library_lock(0, [&]() -> int32_t {
        // The engines do no range test of their own, so this must come before any bank is touched.
        if (range_exceeded(offset, length))
            return 0;
        return static_cast<int32_t>(read_banks(offset, static_cast<uint8_t *>(buffer), length));
    });
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_write(uint32_t offset, const void *buffer,
                                               uint32_t length) {
    return with_library_lock(0, [&]() -> int32_t {
        if (range_exceeded(offset, length))
            return 0;
        return static_cast<int32_t>(
            write_banks(offset, static_cast<const uint8_t *>(buffer), length));
    });
}

extern "C" uint8_t RAZAZIZ_CALL vem_sram_readbyte(uint32_t offset) {
    return read_value<uint8_t>(offset, 1, read_byte_at, byte_failure);
}

// A word of 0xFFFF comes back as 65535, distinct from the failure value -1.
extern "C" int32_t RAZAZIZ_CALL vem_sram_readword(uint32_t offset) {
    return read_value<int32_t>(offset, 2, read_word_at, value_failure);
}

// A stored 0xFFFFFFFF converts to -1, the same result as a failure.
extern "C" int32_t RAZAZIZ_CALL vem_sram_readdword(uint32_t offset) {
    return read_value<int32_t>(offset, 4, read_dword_at, value_failure);
}

// value goes to the engine unmasked, at its full 32 bits.
extern "C" uint8_t RAZAZIZ_CALL vem_sram_writebyte(uint32_t offset, uint32_t value) {
    return write_value(offset, 1, value, write_byte_at);
}

extern "C" uint8_t RAZAZIZ_CALL vem_sram_writeword(uint32_t offset, uint32_t value) {
    return write_value(offset, 2, value, write_word_at);
}

extern "C" uint8_t RAZAZIZ_CALL vem_sram_writedword(uint32_t offset, uint32_t value) {
    return write_value(offset, 4, value, write_dword_at);
}
