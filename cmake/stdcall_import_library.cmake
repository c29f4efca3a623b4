# razaziz_stdcall_import_libraries(<target> <def file>): the import libraries
# of the DLL <target>.dll, whose __stdcall functions the .def exports by their
# plain names (linked with it and --kill-at).
#
# The linker's own import library would name the plain symbols, which a
# caller compiled against the header (name@N) cannot link. dlltool's, made
# from the .def that lists name@N, binds name@N to the plain export; it takes
# the linker's place as soon as the DLL is linked, so the build's one
# lib<target>.dll.a links, and every target that links <target> links it.
# <target>.lib does the same for MSVC linkers, which at their default
# /safeseh refuse the GNU one (lld-link: "not compatible with SEH").
#
# The target's RAZAZIZ_WINDOWS_LINK_FILES lists <target>.lib and the .def,
# which an install places beside the import library (cmake/install.cmake).
find_program(RAZAZIZ_DLLTOOL NAMES ${CMAKE_DLLTOOL} i686-w64-mingw32-dlltool REQUIRED)
find_program(RAZAZIZ_LLVM_DLLTOOL NAMES llvm-dlltool REQUIRED)

function(razaziz_stdcall_import_libraries target def)
  set(folder ${CMAKE_CURRENT_BINARY_DIR})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${target}
    PREFIX ""
    ARCHIVE_OUTPUT_DIRECTORY ${folder}
    RAZAZIZ_WINDOWS_LINK_FILES "${folder}/${target}.lib;${def}")
  # Made in their folder, under their plain names: dlltool names the members
  # of the archive after the path it is given.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${RAZAZIZ_DLLTOOL} --kill-at --input-def ${def} --dllname ${target}.dll
            --output-lib $<TARGET_LINKER_FILE_NAME:${target}>
    COMMAND ${RAZAZIZ_LLVM_DLLTOOL} -m i386 -k -d ${def} -l ${target}.lib
    WORKING_DIRECTORY ${folder}
    BYPRODUCTS ${folder}/${target}.lib
    COMMENT "Import libraries lib${target}.dll.a and ${target}.lib"
    VERBATIM)
endfunction()
