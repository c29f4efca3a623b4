// What sramctl asks of the terminal: whether a stream is one, and how wide
// the one showing standard output is.
#pragma once

#include <cstddef>
#include <optional>

namespace sramctl {

enum class stream { output, error };

bool is_terminal(stream s);

// Columns of the terminal that standard output is; none when it is no terminal.
std::optional<size_t> output_columns();

} // namespace sramctl
