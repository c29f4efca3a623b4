// How a run ends when it cannot do its job: one line on standard error and
// an exit status that tells a script which kind of failure it was.
#pragma once

#include <stdexcept>
#include <string>

namespace sramctl {

inline constexpr int exit_ok = 0;
// The device or the data failed: a library call reported failure, check or
// verify found a difference, or the output could not be written.
inline constexpr int exit_failed = 1;
inline constexpr int exit_bad_input = 2; // told before the device is written
inline constexpr int exit_no_device = 3; // no device to work on, or none to write to

// An error that ends the run: its message (one line) and exit status.
class run_error : public std::runtime_error {
  public:
    run_error(int status, const std::string &message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

// What was wrong and what is allowed.
class bad_input : public run_error {
  public:
    explicit bad_input(const std::string &message) : run_error(exit_bad_input, message) {}
};

// The device cannot be had, or not for writing: what and why.
class no_device : public run_error {
  public:
    explicit no_device(const std::string &message) : run_error(exit_no_device, message) {}
};

// A library call whose result says it failed: the function, that result,
// and, where sramctl could find it out, why and what to run next.
class call_failed : public run_error {
  public:
    call_failed(const std::string &function, long long result, const std::string &why = "");
};

// Standard output or an output file did not take the bytes.
class output_failed : public run_error {
  public:
    explicit output_failed(const std::string &message) : run_error(exit_failed, message) {}
};

} // namespace sramctl
