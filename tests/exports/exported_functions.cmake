# The functions a library exports, the one reading of an export list that
# every check holding a library to its header makes:
#   razaziz_exported_functions(<library> <out> [OBJDUMP <objdump>])
# sets <out> to their names, sorted. With OBJDUMP the library is a DLL, and
# the names are the lines "[ n] name" that follow the title of the export
# name table in objdump -p; else a shared object, and the names are the
# defined dynamic functions nm -D lists (T, or W for a weak one).
function(razaziz_exported_functions library out)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "OBJDUMP" "")
  if(arg_OBJDUMP)
    execute_process(COMMAND ${arg_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump
                    RESULT_VARIABLE failed)
  else()
    execute_process(COMMAND nm -D --defined-only ${library} OUTPUT_VARIABLE dump
                    RESULT_VARIABLE failed)
  endif()
  if(failed)
    message(FATAL_ERROR "cannot read the exports of ${library}")
  endif()
  string(REPLACE "\n" ";" lines "${dump}")
  set(names "")
  set(in_table FALSE)
  foreach(line IN LISTS lines)
    if(NOT arg_OBJDUMP)
      if(line MATCHES "^[0-9a-f]+ [TW] ([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND names ${CMAKE_MATCH_1})
      endif()
    elseif(line MATCHES "\\[Ordinal/Name Pointer\\] Table")
      set(in_table TRUE)
    elseif(in_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] ([^ \t]+)")
      list(APPEND names ${CMAKE_MATCH_1})
    else()
      set(in_table FALSE)
    endif()
  endforeach()
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()
