/*
 * Answers questions about the standard streams by their fixed descriptors, 1 and 2, through the
 * Windows console calls or their POSIX counterparts. The width is asked for only once standard
 * output proves to be a terminal.
 */
#include "terminal.h"

#include <cstdio>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace sramctl {

namespace {

int descriptor(stream s) {
    return s == stream::output ? 1 : 2;
}

} // namespace

bool is_terminal(stream s) {
#ifdef _WIN32
    return _isatty(descriptor(s)) != 0;
#else
    return isatty(descriptor(s)) != 0;
#endif
}

std::optional<size_t> output_columns() {
    if (!is_terminal(stream::output))
        return std::nullopt;
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &screen))
        return std::nullopt;
    // Right is the last visible column, hence the 1: Left 0 and Right 79 make 80.
    const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
#else
    winsize window{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) != 0)
        return std::nullopt;
    const int columns = window.ws_col;
#endif
    // A terminal may report a width of 0 when its size was never set; that counts as unknown.
    if (columns <= 0)
        return std::nullopt;
    return static_cast<size_t>(columns);
}

} // namespace sramctl
