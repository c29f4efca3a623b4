// Progress of a long transfer on standard error, redrawn in one line as
// dd's status=progress does: shown only when standard error is a terminal
// and --quiet is not given, so logs and pipes get nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace sramctl {

class progress {
  public:
    // label names the work: "dump", "check", ...
    progress(std::string label, bool quiet);

    // done of total bytes; redrawn at most a few times a second, and always
    // once all are done, which ends the line.
    void update(uint64_t done, uint64_t total);

  private:
    std::string label_;
    bool shown_;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace sramctl
