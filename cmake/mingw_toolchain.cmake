# What the two mingw-w64 toolchain files share: the compilers and tools of
# RAZAZIZ_MINGW_PREFIX, and its sysroot as the one place find_* looks. An
# install of a Windows build ships them (lib/cmake/razaziz), for programs
# built against it; the build itself runs what it makes under wine (the top
# CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${RAZAZIZ_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${RAZAZIZ_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${RAZAZIZ_MINGW_PREFIX}-windres)
set(CMAKE_DLLTOOL ${RAZAZIZ_MINGW_PREFIX}-dlltool)
set(CMAKE_OBJDUMP ${RAZAZIZ_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${RAZAZIZ_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
