# The host library exports exactly the functions razaziz.dll exports: the
# names of the .def file, nothing more (the platform layer and the C++
# runtime stay hidden).
#   cmake -DLIBRARY=librazaziz.so -DDEF=razaziz.def -P check_shared_exports.cmake
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[0-9a-f]+ [TW] [A-Za-z_][A-Za-z0-9_]*" entries "${symbols}")
set(exported "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^[0-9a-f]+ [TW] " "" name "${entry}")
  list(APPEND exported ${name})
endforeach()

file(STRINGS ${DEF} lines REGEX "^[ \t]+[A-Za-z_][A-Za-z0-9_]*@[0-9]+")
set(expected "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)@.*" "\\1" name "${line}")
  list(APPEND expected ${name})
endforeach()

list(SORT exported)
list(SORT expected)
list(LENGTH expected count)
if(NOT count EQUAL 19 OR NOT exported STREQUAL expected)
  message(FATAL_ERROR "exports differ\n  exported: ${exported}\n  expected: ${expected}")
endif()
message(STATUS "${count} exports, as razaziz.def lists them")
