/*
 * Draws one line per stage: start opens it, update redraws it at intervals, and draw closes it
 * when done reaches the total. open_ gates all of this and stays false when the meter is not
 * shown, so a hidden meter writes nothing.
 */
#include "progress.h"

#include <algorithm>

#include <fmt/format.h>

#include "numbers.h"
#include "output.h"

namespace sramctl {

namespace {

using clock = std::chrono::steady_clock;

constexpr auto redraw_interval = std::chrono::milliseconds(200);

} // namespace

progress::progress(std::string label, bool shown) : label_(std::move(label)), shown_(shown) {}

progress::~progress() {
    if (open_)
        write_err("\n");
}

void progress::start(std::string stage, uint64_t total) {
    if (open_)
        write_err("\n");
    stage_ = std::move(stage);
    total_ = total;
    started_ = clock::now();
    open_ = shown_;
    drawn_width_ = 0;
    draw(0);
}

void progress::update(uint64_t done) {
    if (!open_)
        return;
    // The update that completes the stage skips the interval check, since only that draw ends the
    // line.
    if (done < total_ && clock::now() - drawn_ < redraw_interval)
        return;
    draw(done);
}

void progress::draw(uint64_t done) {
    if (!open_)
        return;
    drawn_ = clock::now();
    const double seconds = std::chrono::duration<double>(drawn_ - started_).count();
    // Rounds down, so 100% appears only once done has reached the total. A stage of 0 bytes counts
    // as complete, and the draw in start already ends its line.
    const uint64_t percent = total_ == 0 ? 100 : done * 100 / total_;
    std::string rate;
    if (done > 0 && seconds > 0)
        rate = fmt::format(", {}/s",
                           binary_size(static_cast<uint64_t>(static_cast<double>(done) / seconds)));
    const bool finished = done >= total_;
    std::string line = fmt::format("{}: {}: {} of {} ({}%), {:.1f} s{}", label_, stage_,
                                   binary_size(done), binary_size(total_), percent, seconds, rate);
    const size_t width = line.size();
    // Spaces over what a longer line before left.
    line.resize(std::max(width, drawn_width_), ' ');
    drawn_width_ = width;
    write_err("\r" + line + (finished ? "\n" : ""));
    open_ = !finished;
}

} // namespace sramctl
