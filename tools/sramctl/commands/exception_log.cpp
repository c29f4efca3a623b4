/*
 * Turns the stored count byte and ring slots into a list of codes, oldest first.
 */
#include "exception_log.h"

#include <algorithm>

namespace sramctl {

exception_log decode_exception_log(const std::array<uint8_t, exception_log_bytes> &bytes) {
    exception_log log{bytes[0], false, {}};
    if (log.count_byte == 0)
        return log;
    const uint8_t newest = std::min(log.count_byte, exception_log_slots);
    const auto first_above = bytes.begin() + newest + 1;
    log.wrapped = std::any_of(first_above, bytes.end(), [](uint8_t code) { return code != 0; });
    auto take = [&](unsigned from, unsigned to) {
        for (unsigned slot = from; slot <= to; ++slot)
            log.codes.push_back({static_cast<uint8_t>(slot), bytes[slot]});
    };
    // With a count of 3 this takes slots 4 to 127, then 1 to 3 follow; zero codes above the count
    // are listed too.
    if (log.wrapped)
        take(newest + 1u, exception_log_slots);
    take(1, newest);
    return log;
}

} // namespace sramctl
