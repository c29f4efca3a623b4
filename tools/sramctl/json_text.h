// The --json output, written by nlohmann/json: objects keep their fields in
// the order they are added, and text goes out as UTF-8, as it stands, with
// every byte that is no part of UTF-8 replaced by U+FFFD (a driver's texts
// are bytes of no known code page). Only json_text.cpp includes the library
// itself, so that it is compiled once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

namespace sramctl {

class json_list;

// The integers written as JSON numbers; bool is written as true or false.
template <typename T>
inline constexpr bool is_json_integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The fields of an object, in the order given.
class json_object {
  public:
    json_object();
    ~json_object();
    json_object(const json_object &other);
    json_object &operator=(const json_object &other);

    json_object &add(std::string_view key, std::string_view text);
    json_object &add(std::string_view key, const char *text) {
        return add(key, std::string_view(text));
    }
    json_object &add(std::string_view key, bool value);
    template <typename Integer, typename = std::enable_if_t<is_json_integer<Integer>>>
    json_object &add(std::string_view key, Integer value) {
        if constexpr (std::is_signed_v<Integer>)
            return add_signed(key, value);
        else
            return add_unsigned(key, value);
    }
    json_object &add(std::string_view key, const json_object &value);
    json_object &add(std::string_view key, const json_list &value);
    json_object &add_null(std::string_view key);
    // The fields of another object, after these.
    json_object &add_fields(const json_object &other);

    // The document's text: one line, without a line end.
    std::string text() const;

  private:
    friend class json_list;
    json_object &add_signed(std::string_view key, int64_t value);
    json_object &add_unsigned(std::string_view key, uint64_t value);
    json_object &put(std::string_view key, nlohmann::ordered_json value);

    std::unique_ptr<nlohmann::ordered_json> value_;
};

// The items of an array, in the order given.
class json_list {
  public:
    json_list();
    ~json_list();
    json_list(const json_list &other);
    json_list &operator=(const json_list &other);

    json_list &push(std::string_view text);
    template <typename Integer, typename = std::enable_if_t<is_json_integer<Integer>>>
    json_list &push(Integer value) {
        if constexpr (std::is_signed_v<Integer>)
            return push_signed(value);
        else
            return push_unsigned(value);
    }
    json_list &push(const json_object &value);
    json_list &push(const json_list &value);

  private:
    friend class json_object;
    json_list &push_signed(int64_t value);
    json_list &push_unsigned(uint64_t value);
    json_list &put(nlohmann::ordered_json value);

    std::unique_ptr<nlohmann::ordered_json> value_;
};

} // namespace sramctl
