# Splits the debug information off an installed binary: <binary>.debug
# beside it holds the debug sections and the symbol table, the binary is
# stripped and names that file in its .gnu_debuglink, where gdb looks for it.
#   cmake -DBINARY=<installed file> -DOBJCOPY=<objcopy for its target> -P split_debug.cmake
foreach(var BINARY OBJCOPY)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} not given")
  endif()
endforeach()

set(debug_file ${BINARY}.debug)
message(STATUS "Splitting: ${debug_file}")
get_filename_component(folder ${BINARY} DIRECTORY)
get_filename_component(debug_name ${debug_file} NAME)
get_filename_component(binary_name ${BINARY} NAME)
foreach(step IN ITEMS "--only-keep-debug;${binary_name};${debug_name}"
                      "--strip-unneeded;${binary_name}"
                      "--add-gnu-debuglink=${debug_name};${binary_name}")
  execute_process(COMMAND ${OBJCOPY} ${step} WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJCOPY} ${step} failed in ${folder}")
  endif()
endforeach()
# Data for a debugger, not a program.
file(CHMOD ${debug_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
