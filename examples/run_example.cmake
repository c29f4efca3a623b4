# Runs an example on a fresh zeroed image of the simulated device:
#   cmake -DEXAMPLE=<program> -DIMAGE=<image file> -P run_example.cmake
file(REMOVE ${IMAGE})
# 1 MiB of zeros, the size of the device the examples are shown on.
execute_process(COMMAND truncate -s 1M ${IMAGE} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make the image ${IMAGE}")
endif()
# A device file named in the caller's environment is never the example's device.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=RAZAZIZ_DEVICE RB24SIM_IMAGE=${IMAGE}
                        ${EXAMPLE}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXAMPLE} ended with ${result}")
endif()
