# razaziz.dll: exports from the .def file alone (plain stdcall names), no
# runtime DLLs beyond KERNEL32 and msvcrt, a version resource, and import
# libraries that let mingw and MSVC programs declaring the functions
# __stdcall link.
set(RAZAZIZ_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/src/platform/windows)
set(RAZAZIZ_DEF ${RAZAZIZ_WINDOWS_DIR}/razaziz.def)
target_sources(razaziz PRIVATE
  ${RAZAZIZ_WINDOWS_DIR}/dll_entry.cpp
  ${RAZAZIZ_WINDOWS_DIR}/version.rc)
set_source_files_properties(${RAZAZIZ_WINDOWS_DIR}/version.rc PROPERTIES
  INCLUDE_DIRECTORIES "${RAZAZIZ_GENERATED};${RAZAZIZ_GENERATED_INCLUDE}")

set_target_properties(razaziz PROPERTIES LINK_DEPENDS ${RAZAZIZ_DEF})
# The .def lists name@N; --kill-at exports each as the plain name. Both
# runtimes are linked in, so the DLL needs nothing a plain Windows lacks.
target_link_options(razaziz PRIVATE
  ${RAZAZIZ_DEF} -Wl,--kill-at -static-libgcc -static-libstdc++ -static)
include(${PROJECT_SOURCE_DIR}/cmake/stdcall_import_library.cmake)
razaziz_stdcall_import_libraries(razaziz ${RAZAZIZ_DEF})
