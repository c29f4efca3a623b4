// The page's files, built into sramctl from inspector/page by
// embed_page.cmake.
#pragma once

#include <cstddef>

namespace sramctl::inspector {

struct page_file {
    const char *path; // "/index.html"
    const char *type; // its MIME type
    const unsigned char *bytes;
    size_t size;
};

extern const page_file page_files[];
extern const size_t page_file_count;

} // namespace sramctl::inspector
