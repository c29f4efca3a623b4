# razaziz.dll: exports from the .def file alone (plain stdcall names), no
# runtime DLLs beyond KERNEL32 and msvcrt, a version resource, and an import
# library that lets mingw programs declaring the functions __stdcall link.
set(RAZAZIZ_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/src/platform/windows)
set(RAZAZIZ_DEF ${RAZAZIZ_WINDOWS_DIR}/razaziz.def)
target_sources(razaziz PRIVATE
  ${RAZAZIZ_WINDOWS_DIR}/dll_entry.cpp
  ${RAZAZIZ_WINDOWS_DIR}/version.rc)
set_source_files_properties(${RAZAZIZ_WINDOWS_DIR}/version.rc PROPERTIES
  INCLUDE_DIRECTORIES "${RAZAZIZ_GENERATED};${RAZAZIZ_GENERATED_INCLUDE}")

set_target_properties(razaziz PROPERTIES
  OUTPUT_NAME razaziz
  PREFIX ""
  # Out of the way of the import library below, which callers use.
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/linker-implib
  LINK_DEPENDS ${RAZAZIZ_DEF})
# The .def lists name@N; --kill-at exports each as the plain name. Both
# runtimes are linked in, so the DLL needs nothing a plain Windows lacks.
target_link_options(razaziz PRIVATE
  ${RAZAZIZ_DEF} -Wl,--kill-at -static-libgcc -static-libstdc++ -static)

# The linker's own import library would name the plain symbols, which a
# caller compiled against razaziz.h (name@N) cannot link; dlltool's keeps
# name@N for the caller and binds the plain name.
find_program(RAZAZIZ_DLLTOOL NAMES ${CMAKE_DLLTOOL} i686-w64-mingw32-dlltool REQUIRED)
set(RAZAZIZ_IMPORT_LIB ${CMAKE_CURRENT_BINARY_DIR}/librazaziz.dll.a)
add_custom_command(
  OUTPUT ${RAZAZIZ_IMPORT_LIB}
  COMMAND ${RAZAZIZ_DLLTOOL} --kill-at --input-def ${RAZAZIZ_DEF}
          --dllname razaziz.dll --output-lib ${RAZAZIZ_IMPORT_LIB}
  DEPENDS ${RAZAZIZ_DEF}
  COMMENT "Import library librazaziz.dll.a"
  VERBATIM)
add_custom_target(razaziz_import_lib ALL DEPENDS ${RAZAZIZ_IMPORT_LIB})

# What a mingw program links to call the DLL by its import library.
add_library(razaziz_import INTERFACE)
target_include_directories(razaziz_import INTERFACE ${RAZAZIZ_INCLUDE})
target_link_libraries(razaziz_import INTERFACE ${RAZAZIZ_IMPORT_LIB})
add_dependencies(razaziz_import razaziz_import_lib)
