# Checks the tables of razaziz.dll that a Windows program relies on:
#   format   the build's architecture: pei-i386 (PE32) or pei-x86-64 (PE32+);
#   exports  exactly the functions razaziz.h declares, by their plain names;
#   imports  KERNEL32.dll and msvcrt.dll only, so no runtime DLL must ship;
#   version  a VERSIONINFO whose file and product versions are the project
#            version, with the part number and the revision in strings of their own.
# cmake -DDLL=... -DFORMAT=pei-... -DHEADER=... -DOBJDUMP=... -DWINDRES=...
#       -DVERSION=... -DPART_NUMBER=... -DREVISION=... -P check_dll_tables.cmake
foreach(var DLL FORMAT HEADER OBJDUMP WINDRES VERSION PART_NUMBER REVISION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()

set(failures "")
macro(failure text)
  string(APPEND failures "  ${text}\n")
endmacro()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()
if(NOT dump MATCHES "file format ${FORMAT}\n")
  failure("not of the format ${FORMAT}")
endif()

# The declared functions, from the header.
include(${CMAKE_CURRENT_LIST_DIR}/../exports/declared_functions.cmake)
razaziz_declared_functions(${HEADER} declared)
list(LENGTH declared declared_count)
if(NOT declared_count EQUAL 19)
  failure("razaziz.h declares ${declared_count} functions, not 19")
endif()

# The export name table.
include(${CMAKE_CURRENT_LIST_DIR}/../exports/exported_functions.cmake)
razaziz_exported_functions(${DLL} exported OBJDUMP ${OBJDUMP})
if(NOT exported STREQUAL declared)
  failure("exports are [${exported}], the header declares [${declared}]")
endif()
foreach(name IN LISTS exported)
  if(name MATCHES "@")
    failure("decorated export ${name}")
  endif()
endforeach()

# Imported DLLs.
string(REGEX MATCHALL "DLL Name: [^\n]+" dll_lines "${dump}")
set(imported "")
foreach(dll_line IN LISTS dll_lines)
  string(REGEX REPLACE "DLL Name: ([^ \t]+).*" "\\1" name "${dll_line}")
  list(APPEND imported ${name})
endforeach()
list(SORT imported)
if(NOT imported STREQUAL "KERNEL32.dll;msvcrt.dll")
  failure("imports [${imported}], not KERNEL32.dll and msvcrt.dll")
endif()

# The version resource, as windres reads it back from the DLL.
execute_process(COMMAND ${WINDRES} -J coff -O rc -i ${DLL} OUTPUT_VARIABLE rc_text
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  failure("${WINDRES} cannot read the DLL's resources")
endif()
string(REGEX MATCH "VERSIONINFO.*" info "${rc_text}")
string(REPLACE "." ", " numbers "${VERSION}")
if(NOT info MATCHES "FILEVERSION ${numbers}, 0")
  failure("no VERSIONINFO with FILEVERSION ${VERSION}")
endif()
if(NOT info MATCHES "PRODUCTVERSION ${numbers}, 0")
  failure("no VERSIONINFO with PRODUCTVERSION ${VERSION}")
endif()
foreach(value IN ITEMS "\"FileDescription\", \"[^\"]+\"" "\"ProductName\", \"[^\"]+\"")
  if(NOT info MATCHES "VALUE ${value}")
    failure("no VALUE ${value} in the VERSIONINFO")
  endif()
endforeach()
# Texts compared whole: the version strings are the number alone.
foreach(pair IN ITEMS "FileVersion=${VERSION}" "ProductVersion=${VERSION}"
                      "PartNumber=${PART_NUMBER}" "Revision=${REVISION}")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 text)
  string(FIND "${info}" "VALUE \"${name}\", \"${text}\"\n" at)
  if(at EQUAL -1)
    failure("no VALUE \"${name}\", \"${text}\" in the VERSIONINFO")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "razaziz.dll:\n${failures}")
endif()
message(STATUS "razaziz.dll (${FORMAT}): ${declared_count} plain exports; imports ${imported}; version ${VERSION}")
