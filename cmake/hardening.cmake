# Hardened binaries on every target, whatever the preset: every object and
# every link of the build.
#
# Linux (gcc and clang):
#   -fstack-protector-strong   a guard on the frame of every function with an
#                              array or a local whose address is taken
#   -fstack-clash-protection   large frames probed page by page, so the stack
#                              cannot jump over its guard page
#   -fcf-protection            CET: indirect-branch targets marked, shadow
#                              stack compatible. Every object says so in its
#                              ELF notes; a linked binary keeps them only when
#                              all it links does, and Debian 12's C start
#                              files (crti.o, Scrt1.o) have none, so no
#                              binary shows them yet
#   _FORTIFY_SOURCE=2          copies and formats into objects of known size
#                              checked (__memcpy_chk, __snprintf_chk, ...);
#                              it needs optimisation, so not in Debug builds,
#                              nor with the sanitizers, whose runtimes take
#                              over the same calls
#   -z relro -z now            every relocation done at start-up, then the
#                              tables made read-only (full RELRO, BIND_NOW)
# Windows (mingw-w64):
#   -fstack-protector-strong   with the guard of src/platform/windows/
#                              stack_guard.c, linked into every binary: mingw's
#                              own would make every binary import ADVAPI32
#   --no-seh (32-bit only)     NO_SEH: no address in the image may serve as a
#                              structured exception handler. The code unwinds
#                              by DWARF tables and registers no handler. GNU
#                              ld cannot write SafeSEH tables, and an image
#                              with neither lets an overwritten handler record
#                              point anywhere in it. 64-bit Windows finds
#                              handlers only in the image's read-only unwind
#                              tables (.pdata, .xdata), which g++ fills for
#                              C++ exceptions (sramctl throws): NO_SEH there
#                              would say the image has none.
#   DYNAMIC_BASE, NX_COMPAT and, on 64-bit, HIGH_ENTROPY_VA are the linker's
#   defaults; large frames are always probed (___chkstk_ms) on Windows.
# tests/hardening/check_hardening.cmake reads every shipped binary and fails
# when one of these is missing.
if(WIN32)
  add_compile_options(-fstack-protector-strong)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_link_options(LINKER:--no-seh)
  endif()
  # Built without the protector: it sets the guard and reports its failure.
  # Its objects join every binary that links it, and the static libraries
  # an install ships, so that a program linking one needs no guard of its own.
  add_library(razaziz_stack_guard OBJECT ${PROJECT_SOURCE_DIR}/src/platform/windows/stack_guard.c)
  target_compile_options(razaziz_stack_guard PRIVATE -fno-stack-protector)
  target_include_directories(razaziz_stack_guard PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set(RAZAZIZ_FORTIFIED OFF)
else()
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
  add_link_options(LINKER:-z,relro,-z,now)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
  if(NOT RAZAZIZ_SANITIZE AND build_type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
    # Undefined first: some compilers define a level of their own.
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
    set(RAZAZIZ_FORTIFIED ON)
  else()
    set(RAZAZIZ_FORTIFIED OFF)
  endif()
endif()

# razaziz_link_stack_guard(): on Windows, links the guard into every program
# and DLL of the build built with the protector (a target that says
# -fno-stack-protector, as the kernel driver does, goes without), once every
# folder has defined its targets (the top CMakeLists.txt calls it last).
# Elsewhere the C library has the guard.
function(razaziz_link_stack_guard)
  if(NOT WIN32)
    return()
  endif()
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(options ${target} COMPILE_OPTIONS)
      if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$"
         AND NOT "-fno-stack-protector" IN_LIST options)
        target_link_libraries(${target} PRIVATE razaziz_stack_guard)
      endif()
    endforeach()
    get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${below})
  endwhile()
endfunction()
