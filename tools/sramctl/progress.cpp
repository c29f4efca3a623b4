#include "progress.h"

#include <algorithm>

#include <fmt/format.h>

#include "numbers.h"
#include "output.h"

namespace sramctl {

namespace {

using clock = std::chrono::steady_clock;

constexpr auto redraw_interval = std::chrono::milliseconds(200);

// A line that fills the terminal's last column leaves the cursor waiting to
// wrap, and a redraw after the carriage return would start a new line: no
// line is wider than an 80-column terminal shows whole.
constexpr size_t widest_line = 79;
constexpr std::string_view elision = "...";
// The figures as wide as they mostly get, so that a shortened stage stays
// the same from draw to draw: ": 512 MiB of 512 MiB (100%), 1.2 s, 432 MiB/s".
constexpr size_t usual_figures = 45;

// The first of the bytes from at on that starts a UTF-8 character.
size_t character_start(const std::string &text, size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

// text shortened to room bytes by taking out its middle ("writing file
// '/home/.../out.img'"), cut between characters. A byte is a column at
// least, so the columns fit too.
std::string fitted(const std::string &text, size_t room) {
    if (text.size() <= room)
        return text;
    if (room <= elision.size())
        return std::string(elision.substr(0, room));
    const size_t kept = room - elision.size();
    const size_t head = kept / 2;
    size_t head_end = head;
    while (head_end > 0 && (static_cast<unsigned char>(text[head_end]) & 0xC0) == 0x80)
        --head_end;
    const size_t tail_start = character_start(text, text.size() - (kept - head));
    return text.substr(0, head_end) + std::string(elision) + text.substr(tail_start);
}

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
    const uint64_t percent = total_ == 0 ? 100 : done * 100 / total_;
    std::string rate;
    if (done > 0 && seconds > 0)
        rate = fmt::format(", {}/s",
                           binary_size(static_cast<uint64_t>(static_cast<double>(done) / seconds)));
    const bool finished = done >= total_;
    const std::string figures = fmt::format(": {} of {} ({}%), {:.1f} s{}", binary_size(done),
                                            binary_size(total_), percent, seconds, rate);
    const std::string head = label_ + ": ";
    std::string line = head + stage_ + figures;
    if (line.size() > widest_line) {
        const size_t room =
            widest_line -
            std::min(widest_line, head.size() + std::max(usual_figures, figures.size()));
        line = head + fitted(stage_, room) + figures;
    }
    const size_t width = line.size();
    // Spaces over what a longer line before left.
    line.resize(std::max(width, drawn_width_), ' ');
    drawn_width_ = width;
    write_err("\r" + line + (finished ? "\n" : ""));
    open_ = !finished;
}

} // namespace sramctl
