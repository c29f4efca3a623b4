#include "platform/file_device/identity.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace razaziz::file_device {

namespace {

constexpr size_t text_room = rb24::inventory_text_size - 1; // characters before the NUL

// A path that does not fit keeps its end, which names the device: "...0/resource2".
void path_text(const char *path, char (&text)[rb24::inventory_text_size]) {
    const size_t length = std::strlen(path);
    if (length <= text_room) {
        std::snprintf(text, sizeof text, "%s", path);
        return;
    }
    constexpr const char *cut = "...";
    const size_t kept = text_room - std::strlen(cut);
    std::snprintf(text, sizeof text, "%s%s", cut, path + length - kept);
}

bool ends_with(const char *text, const char *end) {
    const size_t length = std::strlen(text);
    const size_t end_length = std::strlen(end);
    return length >= end_length && std::strcmp(text + length - end_length, end) == 0;
}

// The contents of an NVMEM device are the file "nvmem" in the device's
// folder, whose "subsystem" link leads to the nvmem bus. The folder's name
// is the device's name. False for any other file.
bool nvmem_name(const char *path, char (&text)[rb24::inventory_text_size]) {
    const char *slash = std::strrchr(path, '/');
    if (slash == nullptr || std::strcmp(slash + 1, "nvmem") != 0)
        return false;
    const int folder_length = static_cast<int>(slash - path);
    char link[PATH_MAX];
    char target[PATH_MAX];
    if (std::snprintf(link, sizeof link, "%.*s/subsystem", folder_length, path) >=
        static_cast<int>(sizeof link))
        return false;
    const ssize_t target_length = readlink(link, target, sizeof target - 1);
    if (target_length <= 0)
        return false;
    target[target_length] = '\0';
    if (!ends_with(target, "/bus/nvmem"))
        return false;
    const char *folder = path;
    for (const char *p = path; p < slash; ++p)
        if (*p == '/')
            folder = p + 1;
    std::snprintf(text, sizeof text, "nvmem %.*s", static_cast<int>(slash - folder), folder);
    return true;
}

const char *kind_of(const struct stat &file) {
    if (S_ISBLK(file.st_mode))
        return "block device";
    if (S_ISCHR(file.st_mode))
        return "character device";
    return "file";
}

} // namespace

void describe(const char *path, const struct stat &file, const device_options &options,
              uint32_t size, inventory_texts &texts) {
    path_text(path, texts[0]);
    if (!nvmem_name(path, texts[1]))
        std::snprintf(texts[1], sizeof texts[1], "%s%s", options.mapped ? "mapped " : "",
                      kind_of(file));
    std::snprintf(texts[2], sizeof texts[2], "%lu bytes", static_cast<unsigned long>(size));
}

} // namespace razaziz::file_device
