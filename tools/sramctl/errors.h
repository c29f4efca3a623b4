// The two ways a command fails, each with its exit status: bad input, told
// before the device is touched, and a library call that reported failure.
#pragma once

#include <stdexcept>
#include <string>

namespace sramctl {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1; // a library call failed, or check found damage
inline constexpr int exit_bad_input = 2;

// What was wrong and what is allowed, in one line.
class bad_input : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A library call whose result says it failed: the function and that result.
class call_failed : public std::runtime_error {
  public:
    call_failed(const std::string &function, long long result);
};

} // namespace sramctl
