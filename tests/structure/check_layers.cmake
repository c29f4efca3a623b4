# The layering of the source tree, checked on every include. The library's
# folders, each above those it may include:
#   regions -> setup, transfer -> link -> core -> platform -> protocol
# Within platform, a backend reaches the table it fills (device_backend.h),
# the seam (platform.h) and the protocol, never another backend; the
# Windows calls of other hosts reach the simulated driver's side of the
# protocol, and their declarations nothing.
# The simulator speaks only the driver protocol (and the control API of its
# public header) besides its own headers, the reference kernel driver only
# the protocol's C numbers (rb24_codes.h) besides its own; the record
# library and the tools are applications that use the public headers and
# their own. The fuzz target also reads the library's state record, to see
# the shadow, and gives each input a fresh library (link.h frees the shadow
# as the library does); the inspector's fuzz target reads sramctl's request
# handlers. A header named without a folder that lies beside
# the file including it is that file's own, and always allowed; so is a
# tool's header, named from the tool's folder.
# Usage: cmake -DROOT=<source tree> -P check_layers.cmake
set(public "razaziz\\.h|razaziz_layout\\.h|razaziz_version\\.h|rb24sim\\.h")
# folder | what its files may include besides their own (a regular expression)
set(rules
  "src/protocol|(protocol/rb24_codes\\.h|${public})"
  "src/platform|(platform/.*|protocol/.*|${public})"
  "src/platform/file_device|(platform/file_device/.*|platform/device_backend\\.h|protocol/.*|${public})"
  "src/platform/rb24_driver|(platform/rb24_driver/.*|platform/device_backend\\.h|platform/platform\\.h|protocol/.*|${public})"
  "src/platform/null_device|(platform/null_device/.*|platform/device_backend\\.h|protocol/.*|${public})"
  "src/platform/device_calls_to_simulator|(platform/platform\\.h|protocol/rb24sim_driver\\.h)"
  "src/platform/win32_on_posix|(platform/win32_on_posix/.*)"
  "src/core|(core/.*|platform/.*|razaziz_identity\\.h|${public})"
  "src/link|(link/.*|core/.*|platform/.*|protocol/.*|${public})"
  "src/setup|(setup/.*|link/.*|core/.*|${public})"
  "src/transfer|(transfer/.*|link/.*|core/.*|${public})"
  "src/regions|(regions/.*|setup/.*|transfer/.*|link/.*|core/.*|protocol/.*|${public})"
  "src/sim|(protocol/.*|rb24sim\\.h)"
  "driver|(protocol/rb24_codes\\.h)"
  "src/record|(razaziz_record\\.h|${public})"
  "tools|(razaziz_record\\.h|${public})"
  "fuzz|(core/state\\.h|link/link\\.h|inspector/request_guard\\.h|inspector/request_input\\.h|${public})")

set(broken "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  list(JOIN parts "|" allowed)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.c ${ROOT}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      get_filename_component(beside ${file} DIRECTORY)
      if(NOT included MATCHES "/" AND EXISTS ${beside}/${included})
        continue()
      endif()
      # A tool's own headers lie anywhere in its folder (tools/NAME/), and its
      # subfolders (sramctl's commands/) include those above them.
      if(folder STREQUAL "tools")
        file(RELATIVE_PATH inside ${ROOT}/tools ${file})
        string(REGEX REPLACE "/.*" "" tool "${inside}")
        if(EXISTS ${ROOT}/tools/${tool}/${included})
          continue()
        endif()
      endif()
      if(NOT included MATCHES "^(${allowed})$")
        file(RELATIVE_PATH where ${ROOT} ${file})
        string(APPEND broken "  ${where} includes ${included}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(broken)
  message(FATAL_ERROR "includes that cross the layering:\n${broken}")
endif()
