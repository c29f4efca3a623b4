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

# The .def lists name@N; the DLL exports each by its plain name. Both
# runtimes are linked in, so the DLL needs nothing a plain Windows lacks.
include(${PROJECT_SOURCE_DIR}/cmake/dll_exports.cmake)
razaziz_dll_exports(razaziz ${RAZAZIZ_DEF})
target_link_options(razaziz PRIVATE -static-libgcc -static-libstdc++ -static)
