# round_trip on every kind of device, each a fresh zeroed 1 MiB, and the
# same lines from all:
#   cmake -DPROGRAM=<round_trip> -DFOLDER=<scratch folder> -P same_results.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
set(expected "")

# name, then NAME=VALUE settings and the program's arguments.
function(run_on name)
  cmake_parse_arguments(PARSE_ARGV 1 run "" "IMAGE" "ENVIRONMENT;ARGUMENTS")
  if(run_IMAGE)
    execute_process(COMMAND truncate -s 1M ${FOLDER}/${run_IMAGE} RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
      message(FATAL_ERROR "cannot make ${FOLDER}/${run_IMAGE}")
    endif()
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=RAZAZIZ_DEVICE --unset=RAZAZIZ_DEVICE_OPTIONS
            --unset=RB24SIM_IMAGE ${run_ENVIRONMENT} ${PROGRAM} ${run_ARGUMENTS}
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
  message(STATUS "${name}:\n${output}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "round_trip on the ${name} ended with ${result}")
  endif()
  if(expected STREQUAL "")
    set(expected "${output}" PARENT_SCOPE)
  elseif(NOT output STREQUAL expected)
    message(FATAL_ERROR "round_trip on the ${name} differs from the simulated driver")
  endif()
endfunction()

run_on("simulated driver" IMAGE sim.img ENVIRONMENT RB24SIM_IMAGE=${FOLDER}/sim.img)
run_on("regular file" IMAGE file.img ENVIRONMENT RAZAZIZ_DEVICE=${FOLDER}/file.img)
run_on("regular file, sync" IMAGE sync.img
       ENVIRONMENT RAZAZIZ_DEVICE=${FOLDER}/sync.img RAZAZIZ_DEVICE_OPTIONS=sync)
run_on("regular file, mapped" IMAGE map.img
       ENVIRONMENT RAZAZIZ_DEVICE=${FOLDER}/map.img RAZAZIZ_DEVICE_OPTIONS=map)
run_on("memfd" ARGUMENTS --memfd)

# What the last layout left on the device files is the simulated device's image.
file(SHA256 ${FOLDER}/sim.img simulated)
foreach(image file.img sync.img map.img)
  file(SHA256 ${FOLDER}/${image} on_file)
  if(NOT on_file STREQUAL simulated)
    message(FATAL_ERROR "${image} differs from the simulated device's image")
  endif()
endforeach()
