# razaziz_copy_runtime(<target>...)
#
# Puts what a program linking razaziz::razaziz (or razaziz::razaziz_record)
# needs at run time where the system finds it. On Windows: a copy of every
# DLL the program links (razaziz.dll, razaziz_record.dll) beside each
# target's program after every build of it, where the loader looks first.
# Elsewhere nothing: the program's RUNPATH names the folder of the shared
# objects, whose own RUNPATH ($ORIGIN) names the folder of what they load.
#
# The build uses it for its own programs; the installed CMake package
# (razazizConfig.cmake) offers it to consumers, so that one CMakeLists.txt
# serves both targets.
function(razaziz_copy_runtime)
  if(NOT WIN32)
    return()
  endif()
  foreach(program IN LISTS ARGN)
    add_custom_command(TARGET ${program} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:${program}>
              $<TARGET_FILE_DIR:${program}>
      COMMAND_EXPAND_LISTS
      VERBATIM)
  endforeach()
endfunction()
