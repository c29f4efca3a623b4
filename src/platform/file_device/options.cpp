/*
 * Scans the text once in place, comma to comma, setting one flag per known word and stopping at
 * the first unknown one.
 */
#include "platform/file_device/options.h"

#include <cstring>

namespace razaziz::file_device {

namespace {

bool is_word(const char *word, size_t length, const char *name) {
    // The lengths must agree first, since word runs on past its comma: "map,sync" comes in with
    // length 3.
    return length == std::strlen(name) && std::strncmp(word, name, length) == 0;
}

} // namespace

bool parse_options(const char *text, device_options &options) {
    options = {};
    if (text == nullptr || *text == '\0')
        return true;
    for (const char *word = text;; ++word) {
        const size_t length = std::strcspn(word, ",");
        if (is_word(word, length, "map"))
            options.mapped = true;
        else if (is_word(word, length, "sync"))
            options.sync = true;
        else
            return false;
        // Now at the comma or the NUL; after "sync," the loop's ++word reaches the NUL, and that
        // empty word fails.
        word += length;
        if (*word == '\0')
            return true;
    }
}

} // namespace razaziz::file_device
