/*
 * Builds the one-line message for a failed library call, inserting the failed_call_context text
 * straight after the result.
 */
#include "errors.h"

#include <fmt/format.h>

#include "device.h"

namespace sramctl {

call_failed::call_failed(const std::string &function, long long result, const std::string &why)
    : run_error(exit_failed, fmt::format("{} returned {}{}{}{}", function, result,
                                         failed_call_context(), why.empty() ? "" : ": ", why)) {}

} // namespace sramctl
