// The little JSON that --json output needs: strings, and objects and
// arrays written field by field in the order given.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sramctl {

// text as a JSON string, quotes included; bytes outside ASCII as \u00XX.
std::string json_string(std::string_view text);

// Items that are JSON already, as an array.
std::string json_array(const std::vector<std::string> &items);

class json_object {
  public:
    json_object &add(std::string_view key, std::string_view text);
    json_object &add(std::string_view key, const char *text) {
        return add(key, std::string_view(text));
    }
    json_object &add(std::string_view key, bool value);
    template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
    json_object &add(std::string_view key, Integer value) {
        return add_json(key, std::to_string(value));
    }
    // A value that is JSON already: an object, an array, null.
    json_object &add_json(std::string_view key, std::string_view json);
    // The fields of another object, after these.
    json_object &add_fields(const json_object &other);

    std::string text() const { return "{" + fields_ + "}"; }

  private:
    std::string fields_;
};

} // namespace sramctl
