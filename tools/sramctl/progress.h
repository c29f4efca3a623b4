// Progress of the work that takes the time, on standard error, as dd's
// status=progress shows it. Each stage of a command (the loop over the
// device, with the file it reads or writes as it goes; reading an input
// that must be whole before the device is written) is one line: redrawn in
// place at most five times a second with the bytes done of all in binary
// units, the share, the elapsed time and the rate, drawn when the stage
// starts and again when it is done, which ends the line:
// "dump: reading the device: 256 MiB of 512 MiB (50%), 0.4 s, 640 MiB/s".
// A line fits 79 columns: a long stage (a path) loses its middle to "...".
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sramctl {

class progress {
  public:
    // label names the command ("dump"); shown is whether anything is drawn.
    progress(std::string label, bool shown);
    // A stage cut short (by an error) still ends its line, so that what
    // follows on standard error starts on a line of its own.
    ~progress();
    progress(const progress &) = delete;
    progress &operator=(const progress &) = delete;

    // A new stage of total bytes: "reading the device", "writing file 'x'".
    void start(std::string stage, uint64_t total);

    // done of the stage's bytes; the stage is over once all are done.
    void update(uint64_t done);

  private:
    void draw(uint64_t done);

    std::string label_;
    bool shown_;
    std::string stage_;
    uint64_t total_ = 0;
    bool open_ = false;      // a stage's line is drawn and not ended
    size_t drawn_width_ = 0; // of the line as last drawn, which a redraw covers
    std::chrono::steady_clock::time_point started_{};
    std::chrono::steady_clock::time_point drawn_{};
};

} // namespace sramctl
