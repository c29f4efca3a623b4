// The inventory texts of a device file: what the system tells of it.
#pragma once

#include <cstdint>
#include <sys/stat.h>

#include "platform/file_device/open_device.h"

namespace razaziz::file_device {

// Text 1 the path as given (its last characters when it is too long),
// text 2 the NVMEM device's name where the file is an NVMEM device's
// contents, else the kind of file, text 3 the size in bytes.
void describe(const char *path, const struct stat &file, const device_options &options,
              uint32_t size, inventory_texts &texts);

} // namespace razaziz::file_device
