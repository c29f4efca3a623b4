# Reads the headers and tables of one shipped binary and fails when a
# hardening of cmake/hardening.cmake is missing from it; prints what it saw
# as one row of a table.
#   ELF (Linux):  full RELRO (a GNU_RELRO segment and BIND_NOW), a stack
#                 that is not executable, position-independent code (type
#                 DYN), the stack protector (__stack_chk_fail imported) and,
#                 in a fortified build, _FORTIFY_SOURCE: a binary that calls
#                 one of the string or format functions glibc checks imports
#                 a checked one (__*_chk). memcpy, memmove and memset do not
#                 count: the C++ library calls them as builtins, which stay
#                 unchecked where the size of their destination is unknown.
#   PE (Windows): DYNAMIC_BASE with relocations, NX_COMPAT, on 32-bit
#                 NO_SEH and no structured exception handler registered in
#                 the code (no store to %fs:0, the head of the handler chain),
#                 on 64-bit HIGH_ENTROPY_VA; imports of system DLLs and
#                 razaziz.dll only (no ADVAPI32, no libssp); the build's stack
#                 guard (__stack_chk_fail, __stack_chk_guard and the callback
#                 that seeds it) in the symbol table.
#   A static library (an archive of either): what its objects carry, the
#                 rest being the link's, of the program that links it. ELF:
#                 the stack protector (__stack_chk_fail referenced, on i386
#                 __stack_chk_fail_local), the CET marks in every object's
#                 notes and, fortified, the checked calls as above; PE: the
#                 build's stack guard in the archive, so that a program
#                 linking it needs no guard of its own.
# cmake -DBINARY=<file> -DOBJDUMP=<objdump> [-DREADELF=<readelf> -DNM=<nm>]
#       -DFORTIFIED=ON|OFF -P check_hardening.cmake
foreach(var BINARY OBJDUMP FORTIFIED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()

set(missing "")
set(seen "")
# found(<name in the table> <variable> <regular expression>): the text of
# <variable> matches; absent(...): it does not.
function(found name variable regex)
  if("${${variable}}" MATCHES "${regex}")
    set(seen ${seen} ${name} PARENT_SCOPE)
  else()
    set(missing ${missing} ${name} PARENT_SCOPE)
  endif()
endfunction()
function(absent name variable regex)
  if("${${variable}}" MATCHES "${regex}")
    set(missing ${missing} ${name} PARENT_SCOPE)
  else()
    set(seen ${seen} ${name} PARENT_SCOPE)
  endif()
endfunction()

function(read_tool out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

get_filename_component(name ${BINARY} NAME)
read_tool(headers ${OBJDUMP} -p ${BINARY})
# A static library starts with the archive's magic, "!<arch>\n", whichever
# objdump reads it.
file(READ ${BINARY} magic LIMIT 8 HEX)
set(archive FALSE)
if(magic STREQUAL "213c617263683e0a")
  set(archive TRUE)
endif()

# The checked calls of a fortified ELF build, in the undefined symbols as
# nm lists them.
function(check_fortified imports)
  set(checkable "(str|stp)n?(cpy|cat)|v?s?n?printf|v?fprintf|fgets|read|pread(64)?|recv|getcwd|realpath")
  string(REGEX MATCHALL " U (${checkable})(@|\n)" unchecked "${imports}")
  string(REGEX MATCHALL " U __[a-z0-9_]+_chk(@|\n)" checked "${imports}")
  if(unchecked AND NOT checked)
    set(missing ${missing} "fortify" PARENT_SCOPE)
  elseif(checked)
    set(seen ${seen} "fortify" PARENT_SCOPE)
  else()
    set(seen ${seen} "fortify(nothing to check)" PARENT_SCOPE)
  endif()
endfunction()

if(archive AND headers MATCHES "file format elf")
  read_tool(imports ${NM} --undefined-only ${BINARY})
  read_tool(notes ${READELF} -nW ${BINARY})
  # i386's position-independent objects call it through __stack_chk_fail_local.
  found(__stack_chk_fail imports " U __stack_chk_fail(_local)?\n")
  string(REGEX MATCHALL "(^|\n)File: [^\n]+" objects "${notes}")
  string(REGEX MATCHALL "x86 feature: IBT, SHSTK" marked "${notes}")
  list(LENGTH objects object_count)
  list(LENGTH marked marked_count)
  if(object_count GREATER 0 AND object_count EQUAL marked_count)
    list(APPEND seen CET)
  else()
    list(APPEND missing CET)
  endif()
  if(FORTIFIED)
    check_fortified("${imports}")
  endif()
elseif(archive AND headers MATCHES "file format pe-")
  read_tool(symbols ${OBJDUMP} -t ${BINARY})
  found(__stack_chk_fail symbols " _?__stack_chk_fail\n")
  found(__stack_chk_guard symbols " _?__stack_chk_guard\n")
  found(guard_seeding symbols " _?razaziz_stack_guard_seeding\n")
elseif(headers MATCHES "file format elf")
  foreach(var READELF NM)
    if(NOT ${var})
      message(FATAL_ERROR "${var} not given for an ELF binary")
    endif()
  endforeach()
  read_tool(segments ${READELF} -lW ${BINARY})
  read_tool(dynamic ${READELF} -dW ${BINARY})
  read_tool(header ${READELF} -hW ${BINARY})
  read_tool(imports ${NM} -D --undefined-only ${BINARY})
  found(RELRO segments "GNU_RELRO")
  found(BIND_NOW dynamic "\\(FLAGS\\)[ \t]+[A-Z_ ]*BIND_NOW|\\(FLAGS_1\\)[ \t]+Flags:[A-Z ]* NOW")
  found(NX_stack segments "GNU_STACK[^\n]* RW  ")
  found(PIC header "Type:[ \t]+DYN")
  found(__stack_chk_fail imports " U __stack_chk_fail(@|\n)")
  if(FORTIFIED)
    check_fortified("${imports}")
  endif()
elseif(headers MATCHES "file format pei-(i386|x86-64)")
  set(arch ${CMAKE_MATCH_1})
  read_tool(sections ${OBJDUMP} -h ${BINARY})
  read_tool(symbols ${OBJDUMP} -t ${BINARY})
  found(DYNAMIC_BASE headers "\n[ \t]+DYNAMIC_BASE\n")
  found(relocations sections " \\.reloc ")
  found(NX_COMPAT headers "\n[ \t]+NX_COMPAT\n")
  if(arch STREQUAL "i386")
    read_tool(code ${OBJDUMP} -d ${BINARY})
    found(NO_SEH headers "\n[ \t]+NO_SEH\n")
    absent(no_SEH_handler code ",%fs:0x0\n")
  else()
    found(HIGH_ENTROPY_VA headers "\n[ \t]+HIGH_ENTROPY_VA\n")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${headers}")
  list(TRANSFORM dlls REPLACE "DLL Name: " "")
  set(foreign ${dlls})
  list(FILTER foreign EXCLUDE REGEX "^(KERNEL32|msvcrt|razaziz)\\.dll$")
  absent(system_imports foreign ".")
  if(foreign)
    list(APPEND missing "(imports ${foreign})")
  endif()
  found(__stack_chk_fail symbols " _?__stack_chk_fail\n")
  found(__stack_chk_guard symbols " _?__stack_chk_guard\n")
  found(guard_seeding symbols " _?razaziz_stack_guard_seeding\n")
else()
  message(FATAL_ERROR "${BINARY} is neither ELF nor PE")
endif()

# One row of the table, in full on a line of its own, then the verdict.
list(JOIN seen ", " seen_text)
if(missing)
  list(JOIN missing ", " missing_text)
  message(STATUS "| ${name} | ${seen_text} | missing ${missing_text} |")
  message(FATAL_ERROR "${name} lacks a hardening")
endif()
message(STATUS "| ${name} | ${seen_text} |")
