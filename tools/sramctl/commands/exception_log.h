// The exception log read back in order of arrival.
//
// The device holds a count byte (the slot written last, 0 for an empty log)
// and 127 slots used as a ring; nothing marks a wrap. sramctl takes the ring
// as wrapped when any slot above the count holds a nonzero code: the oldest
// codes are then slots count+1 to 127, followed by slots 1 to count.
// Otherwise the log is slots 1 to count. A count of 0 is an empty log,
// whatever the slots hold. `log clear` zeroes every slot, so
// after it the rule is exact while codes are nonzero; a registration by an
// application empties only the count, and codes it left above the count
// read as older codes of a wrapped ring.
//
// A count above 127, which the library never writes, is taken as 127: the
// library's next append goes to slot 1, as after 127.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "razaziz_layout.h"

namespace sramctl {

inline constexpr uint32_t exception_log_bytes = RAZAZIZ_EXCEPTION_LOG_BYTES;
inline constexpr uint8_t exception_log_slots = RAZAZIZ_EXCEPTION_LOG_SLOTS;

struct logged_code {
    uint8_t slot;
    uint8_t code;
};

struct exception_log {
    uint8_t count_byte;             // as stored
    bool wrapped;                   // by the rule above
    std::vector<logged_code> codes; // oldest first
};

exception_log decode_exception_log(const std::array<uint8_t, exception_log_bytes> &bytes);

} // namespace sramctl
