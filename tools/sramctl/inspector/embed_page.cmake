# cmake -DSOURCE=DIR -DOUTPUT=FILE.cpp -DFILES=index.html,main.js,... -P embed_page.cmake
# Writes the page's files into a C++ byte table (page_files.h), each with the
# MIME type its name ends in, so that sramctl serves the page from its own
# executable: no files beside it, no network. A byte table works for every
# target and leaves the stack non-executable, which `ld -b binary` would not.
set(types_html "text/html; charset=utf-8")
set(types_js "text/javascript; charset=utf-8")
set(types_css "text/css; charset=utf-8")
set(types_png "image/png")
set(types_svg "image/svg+xml")

set(tables "")
set(entries "")
set(index 0)
string(REPLACE "," ";" FILES "${FILES}")
foreach(name IN LISTS FILES)
  get_filename_component(extension ${name} LAST_EXT)
  string(SUBSTRING "${extension}" 1 -1 extension)
  if(NOT DEFINED types_${extension})
    message(FATAL_ERROR "embed_page.cmake: no MIME type for ${name}")
  endif()
  file(READ ${SOURCE}/${name} bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR length "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND tables "const unsigned char file_${index}[] = {\n    ${bytes}};\n")
  string(APPEND entries "    {\"/${name}\", \"${types_${extension}}\", file_${index}, ${length}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUTPUT}.new "// Made by embed_page.cmake from the page's files.
#include \"page_files.h\"

namespace sramctl::inspector {

namespace {
${tables}
} // namespace

const page_file page_files[] = {
${entries}};
const size_t page_file_count = ${index};

} // namespace sramctl::inspector
")
# Unchanged bytes keep their time, so nothing is compiled again for nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
