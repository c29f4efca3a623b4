# The host library exports exactly the functions razaziz.h declares, as
# razaziz.dll does, and nothing more: the platform layer and the C++ runtime
# stay hidden.
#   cmake -DLIBRARY=librazaziz.so -DHEADER=razaziz.h -P check_shared_exports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/declared_functions.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/exported_functions.cmake)
razaziz_declared_functions(${HEADER} declared)

razaziz_exported_functions(${LIBRARY} exported)

list(LENGTH declared count)
if(NOT count EQUAL 19 OR NOT exported STREQUAL declared)
  message(FATAL_ERROR "exports differ\n  exported: ${exported}\n  declared: ${declared}")
endif()
message(STATUS "${count} exports, as razaziz.h declares them")
