# The host library exports exactly the functions razaziz.h declares, as
# razaziz.dll does, and nothing more: the platform layer and the C++ runtime
# stay hidden.
#   cmake -DLIBRARY=librazaziz.so -DHEADER=razaziz.h -P check_shared_exports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/declared_functions.cmake)
razaziz_declared_functions(${HEADER} declared)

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
list(SORT exported)

list(LENGTH declared count)
if(NOT count EQUAL 19 OR NOT exported STREQUAL declared)
  message(FATAL_ERROR "exports differ\n  exported: ${exported}\n  declared: ${declared}")
endif()
message(STATUS "${count} exports, as razaziz.h declares them")
