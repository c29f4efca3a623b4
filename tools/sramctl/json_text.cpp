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

std::string json_array(const std::vector<std::string> &items) {
    return fmt::format("[{}]", fmt::join(items, ", "));
}

json_object &json_object::add(std::string_view key, std::string_view text) {
    return add_json(key, json_string(text));
}

json_object &json_object::add(std::string_view key, bool value) {
    return add_json(key, value ? "true" : "false");
}

json_object &json_object::add_json(std::string_view key, std::string_view json) {
    fields_ += fmt::format("{}{}: {}", fields_.empty() ? "" : ", ", json_string(key), json);
    return *this;
}

json_object &json_object::add_fields(const json_object &other) {
    if (!other.fields_.empty())
        fields_ += (fields_.empty() ? "" : ", ") + other.fields_;
    return *this;
}

} // namespace sramctl
