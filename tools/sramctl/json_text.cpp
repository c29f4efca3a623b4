/*
 * Keeps each JSON object or array in a heap-allocated library value that its wrapper alone owns.
 * The typed add and push overloads convert their argument and pass it to put, which stores it and
 * returns the wrapper so that calls can be chained. Nested objects and lists are copied in, so
 * later changes to the original do not show in the parent.
 */
#include "json_text.h"

#include <nlohmann/json.hpp>

namespace sramctl {

namespace {

using json = nlohmann::ordered_json;

std::unique_ptr<json> copy_of(const std::unique_ptr<json> &value) {
    return std::make_unique<json>(*value);
}

} // namespace

json_object::json_object() : value_(std::make_unique<json>(json::object())) {}
// Defined here, where the library's type is complete, as unique_ptr needs in order to delete it.
json_object::~json_object() = default;
json_object::json_object(const json_object &other) : value_(copy_of(other.value_)) {}

// The copy is made before the old value is released, so assigning an object to itself works.
json_object &json_object::operator=(const json_object &other) {
    value_ = copy_of(other.value_);
    return *this;
}

// A key already present keeps its place and takes the new value.
json_object &json_object::put(std::string_view key, json value) {
    (*value_)[std::string(key)] = std::move(value);
    return *this;
}

json_object &json_object::add(std::string_view key, std::string_view text) {
    return put(key, std::string(text));
}

json_object &json_object::add(std::string_view key, bool value) {
    return put(key, value);
}

json_object &json_object::add(std::string_view key, const json_object &value) {
    return put(key, *value.value_);
}

json_object &json_object::add(std::string_view key, const json_list &value) {
    return put(key, *value.value_);
}

json_object &json_object::add_null(std::string_view key) {
    return put(key, nullptr);
}

json_object &json_object::add_signed(std::string_view key, int64_t value) {
    return put(key, value);
}

json_object &json_object::add_unsigned(std::string_view key, uint64_t value) {
    return put(key, value);
}

// Fields go through put, so {a:1, b:2} with {b:3, c:4} added becomes {a:1, b:3, c:4}.
json_object &json_object::add_fields(const json_object &other) {
    for (const auto &[key, value] : other.value_->items())
        put(key, value);
    return *this;
}

// An indent of -1 gives the single line. Without the replace handler, dump would throw on bytes
// that are not UTF-8.
std::string json_object::text() const {
    return value_->dump(-1, ' ', false, json::error_handler_t::replace);
}

json_list::json_list() : value_(std::make_unique<json>(json::array())) {}
json_list::~json_list() = default;
json_list::json_list(const json_list &other) : value_(copy_of(other.value_)) {}

json_list &json_list::operator=(const json_list &other) {
    value_ = copy_of(other.value_);
    return *this;
}

json_list &json_list::put(json value) {
    value_->push_back(std::move(value));
    return *this;
}

json_list &json_list::push(std::string_view text) {
    return put(std::string(text));
}

json_list &json_list::push(const json_object &value) {
    return put(*value.value_);
}

// The list goes in as one nested item; its elements are not appended one by one.
json_list &json_list::push(const json_list &value) {
    return put(*value.value_);
}

json_list &json_list::push_signed(int64_t value) {
    return put(value);
}

// Stored as unsigned, so values above the int64_t maximum are written unchanged.
json_list &json_list::push_unsigned(uint64_t value) {
    return put(value);
}

} // namespace sramctl
