// How a device file is used, from the words of RAZAZIZ_DEVICE_OPTIONS.
#pragma once

namespace razaziz::file_device {

struct device_options {
    // "map": the file is mapped and its bytes moved as aligned 32-bit
    // words, as a memory resource (a PCI BAR) must be; else pread/pwrite.
    bool mapped = false;
    // "sync": every write reaches stable storage before it returns.
    bool sync = false;
};

// Words joined by commas; null or empty is the defaults. False on a word it
// does not know, an empty one among them too ("map,,sync", "sync,"): a
// misspelt "sync" must not quietly lose durability.
bool parse_options(const char *text, device_options &options);

} // namespace razaziz::file_device
