# Checks what the shipped record library offers a program and what it needs:
#   exports  exactly the functions razaziz_record.h declares, by plain names;
#   imports  razaziz itself and system libraries only: on Windows KERNEL32.dll,
#            msvcrt.dll and razaziz.dll (zlib is linked in).
# cmake -DLIBRARY=... -DHEADER=razaziz_record.h [-DOBJDUMP=... -DFORMAT=pei-...]
#       -P check_record_library.cmake
# With OBJDUMP the library is a DLL of the PE format FORMAT (pei-i386 or
# pei-x86-64) read by objdump -p, else a shared object read by nm and readelf.
include(${CMAKE_CURRENT_LIST_DIR}/../exports/declared_functions.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../exports/exported_functions.cmake)
razaziz_declared_functions(${HEADER} declared)

if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(NOT dump MATCHES "file format ${FORMAT}\n")
    message(FATAL_ERROR "not a DLL of the format ${FORMAT}")
  endif()
  razaziz_exported_functions(${LIBRARY} entries OBJDUMP ${OBJDUMP})
  string(REGEX MATCHALL "DLL Name: [^\n]+" needed "${dump}")
  list(TRANSFORM needed REPLACE "DLL Name: " "")
  set(allowed_needed "^(KERNEL32|msvcrt|razaziz)\\.dll$")
else()
  razaziz_exported_functions(${LIBRARY} entries)
  execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
  list(TRANSFORM needed REPLACE "Shared library: \\[(.*)\\]" "\\1")
  # The sanitizer builds add their runtimes.
  set(allowed_needed "^(librazaziz\\.so\\.[0-9]+|libz\\.so\\.1|libc\\.so\\.6|lib(a|ub)san\\.so\\.[0-9]+)$")
endif()
if(failed)
  message(FATAL_ERROR "cannot read ${LIBRARY}")
endif()

if(NOT entries STREQUAL declared)
  message(FATAL_ERROR "exports differ\n  exported: ${entries}\n  declared: ${declared}")
endif()
# razaziz.dll, or librazaziz.so by its soname.
set(uses ${needed})
list(FILTER uses INCLUDE REGEX "^(razaziz\\.dll|librazaziz\\.so\\.[0-9]+)$")
if(NOT uses)
  message(FATAL_ERROR "it does not use razaziz's library: needs ${needed}")
endif()
foreach(name IN LISTS needed)
  if(NOT name MATCHES "${allowed_needed}")
    message(FATAL_ERROR "needs ${name}, beyond razaziz and the system")
  endif()
endforeach()
list(LENGTH declared count)
message(STATUS "${count} exports as razaziz_record.h declares them; needs ${needed}")
