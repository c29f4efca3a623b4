# razaziz_stdcall_import_library(<name> <def file> <dll name>): an INTERFACE
# target <name> that links a mingw program to a DLL of __stdcall functions
# exported by plain names. The linker's own import library would name the
# plain symbols, which callers compiled against the header (name@N) cannot
# link; dlltool's, made from the .def that lists name@N, binds name@N to the
# plain export.
find_program(RAZAZIZ_DLLTOOL NAMES ${CMAKE_DLLTOOL} i686-w64-mingw32-dlltool REQUIRED)

function(razaziz_stdcall_import_library name def dll)
  get_filename_component(base ${dll} NAME_WE)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${base}.dll.a)
  add_custom_command(
    OUTPUT ${lib}
    COMMAND ${RAZAZIZ_DLLTOOL} --kill-at --input-def ${def} --dllname ${dll} --output-lib ${lib}
    DEPENDS ${def}
    COMMENT "Import library lib${base}.dll.a"
    VERBATIM)
  add_custom_target(${name}_lib ALL DEPENDS ${lib})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${RAZAZIZ_INCLUDE})
  target_link_libraries(${name} INTERFACE ${lib})
  add_dependencies(${name} ${name}_lib)
endfunction()
