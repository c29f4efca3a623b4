#include "errors.h"

#include <fmt/format.h>

namespace sramctl {

call_failed::call_failed(const std::string &function, long long result)
    : std::runtime_error(fmt::format("{} returned {}", function, result)) {}

} // namespace sramctl
