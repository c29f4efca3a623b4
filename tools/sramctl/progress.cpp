#include "progress.h"

#include <fmt/format.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "output.h"

namespace sramctl {

namespace {

constexpr auto redraw_interval = std::chrono::milliseconds(200);

bool stderr_is_terminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

} // namespace

progress::progress(std::string label, bool quiet)
    : label_(std::move(label)), shown_(!quiet && stderr_is_terminal()) {}

void progress::update(uint64_t done, uint64_t total) {
    if (!shown_)
        return;
    const bool finished = done >= total;
    const auto now = std::chrono::steady_clock::now();
    if (!finished && now - last_ < redraw_interval)
        return;
    last_ = now;
    const uint64_t percent = total == 0 ? 100 : done * 100 / total;
    write_err(fmt::format("\r{}: {}% ({} of {} bytes){}", label_, percent, done, total,
                          finished ? "\n" : ""));
}

} // namespace sramctl
