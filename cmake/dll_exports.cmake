# razaziz_dll_exports(<target> <def file>): the exports of the DLL
# <target>.dll and its import libraries. The .def lists each __stdcall
# function as name@N; the DLL exports the plain names, on both
# architectures.
#
# 32-bit Windows decorates a __stdcall name: a caller compiled against the
# header links name@N. The DLL is linked with the .def and --kill-at, which
# exports the plain names, and the import libraries are made from the .def
# as it stands (dlltool --kill-at, llvm-dlltool -k), so that they bind name@N
# to the plain export; the linker's own import library would name the plain
# symbols, which such a caller cannot link.
#
# 64-bit Windows has one calling convention and decorates nothing: a caller
# links the plain name. The DLL and both import libraries are made from
# <target>.def in the build folder, the .def with every @N dropped, which is
# also the .def an install ships.
#
# dlltool's lib<target>.dll.a takes the linker's place as soon as the DLL is
# linked, so the build's one import library links, and every target that
# links <target> links it. <target>.lib does the same for MSVC linkers,
# which at their default /safeseh refuse the GNU one on 32-bit Windows
# (lld-link: "not compatible with SEH"). The target's
# RAZAZIZ_WINDOWS_LINK_FILES lists <target>.lib and the .def, which an
# install places beside the import library (cmake/install.cmake).
find_program(RAZAZIZ_DLLTOOL NAMES ${CMAKE_DLLTOOL} REQUIRED)
find_program(RAZAZIZ_LLVM_DLLTOOL NAMES llvm-dlltool REQUIRED)

function(razaziz_dll_exports target def)
  set(folder ${CMAKE_CURRENT_BINARY_DIR})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(link_def ${def})
    set(kill_at -Wl,--kill-at)
    set(dlltool_plain --kill-at)
    set(llvm_machine -m i386 -k)
  else()
    set(link_def ${folder}/${target}.def)
    set(kill_at "")
    set(dlltool_plain "")
    set(llvm_machine -m i386:x86-64)
    file(STRINGS ${def} lines)
    list(FILTER lines EXCLUDE REGEX "^;")
    list(TRANSFORM lines REPLACE "@[0-9]+$" "")
    list(JOIN lines "\n" entries)
    get_filename_component(source_name ${def} NAME)
    file(CONFIGURE OUTPUT ${link_def} @ONLY CONTENT
"; The exports of ${target}.dll for 64-bit Windows, which decorates no
; name: the 32-bit build's ${source_name} without the argument bytes.
${entries}
")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  endif()

  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${target}
    PREFIX ""
    ARCHIVE_OUTPUT_DIRECTORY ${folder}
    LINK_DEPENDS ${link_def}
    RAZAZIZ_WINDOWS_LINK_FILES "${folder}/${target}.lib;${link_def}")
  target_link_options(${target} PRIVATE ${link_def} ${kill_at})
  # Made in their folder, under their plain names: dlltool names the members
  # of the archive after the path it is given.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${RAZAZIZ_DLLTOOL} ${dlltool_plain} --input-def ${link_def} --dllname ${target}.dll
            --output-lib $<TARGET_LINKER_FILE_NAME:${target}>
    COMMAND ${RAZAZIZ_LLVM_DLLTOOL} ${llvm_machine} -d ${link_def} -l ${target}.lib
    WORKING_DIRECTORY ${folder}
    BYPRODUCTS ${folder}/${target}.lib
    COMMENT "Import libraries lib${target}.dll.a and ${target}.lib"
    VERBATIM)
endfunction()
