// The little JSON that --json output needs: quoted strings. The commands
// build their objects with fmt.
#pragma once

#include <string>
#include <string_view>

namespace sramctl {

// text as a JSON string, quotes included; bytes outside ASCII as \u00XX.
std::string json_string(std::string_view text);

} // namespace sramctl
