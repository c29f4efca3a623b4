#include "json_text.h"

#include <fmt/format.h>

namespace sramctl {

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += fmt::format("\\{}", c);
        else if (u < 0x20 || u >= 0x7F)
            // Driver texts are single bytes of no known code page.
            out += fmt::format("\\u{:04x}", u);
        else
            out += c;
    }
    return out + "\"";
}

} // namespace sramctl
