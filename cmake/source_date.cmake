# The date the build gives what it writes with a date in it (the man 3
# pages, the packages' changelog and their files' times): SOURCE_DATE_EPOCH
# where it is set, else the time of the checkout's last commit, else now. Two
# builds of one commit so write the same bytes, whichever target each is.
set(RAZAZIZ_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(RAZAZIZ_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE RAZAZIZ_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(RAZAZIZ_SOURCE_DATE_EPOCH STREQUAL "")
  string(TIMESTAMP RAZAZIZ_SOURCE_DATE_EPOCH "%s" UTC)
endif()
# string(TIMESTAMP) reads it from here.
set(ENV{SOURCE_DATE_EPOCH} ${RAZAZIZ_SOURCE_DATE_EPOCH})
