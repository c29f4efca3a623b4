# The install: the libraries with their public headers, the CMake package,
# razaziz.pc and razaziz_record.pc, the programs, the docs, the API
# reference and the examples' sources, as cmake/shipped.cmake lists them.
# README.md ("Using the library") lists every file it places, and
# scripts/downstream.sh holds an install of each target to that list.
#
# Every file belongs to one component, from which the packages are made
# (cmake/packaging.cmake):
#   runtime        the shared libraries (DLLs) under their versioned names
#   development    headers, link names, import and static libraries, the
#                  .def files, the CMake package, the .pc files, the mingw
#                  toolchain file
#   tools          sramctl with its man page and bash completion
#   documentation  the docs, the examples' sources, the API reference (HTML
#                  and man 3 pages)
# A binary's .debug file goes with the binary (in the Debian packages, into
# its package's -dbgsym package).
include(CMakePackageConfigHelpers)

set(RAZAZIZ_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/razaziz)
# Shared objects beside each other, programs in bin/: each finds what it
# loads relative to where it lies, wherever the prefix is moved.
file(RELATIVE_PATH RAZAZIZ_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
if(WIN32)
  set(RAZAZIZ_LIBRARY_DESTINATION ${CMAKE_INSTALL_BINDIR}) # where a DLL lies
else()
  set(RAZAZIZ_LIBRARY_DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# Installed binaries are stripped; their debug information goes into a file
# beside each (cmake/split_debug.cmake). The Debian packages' build installs
# them whole: CPack splits them into -dbgsym packages
# (cmake/packaging.cmake).
function(razaziz_install_split_debug target destination component)
  if(RAZAZIZ_DEBIAN_PACKAGES)
    return()
  endif()
  install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\"
    \"-DBINARY=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
    \"-DOBJCOPY=${CMAKE_OBJCOPY}\" -P \"${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake\"
    COMMAND_ERROR_IS_FATAL ANY)" COMPONENT ${component})
endfunction()

foreach(library IN LISTS RAZAZIZ_INSTALLED_LIBRARIES)
  set_target_properties(${library} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
endforeach()
install(TARGETS ${RAZAZIZ_INSTALLED_LIBRARIES} EXPORT razazizTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
foreach(library IN LISTS RAZAZIZ_INSTALLED_LIBRARIES)
  razaziz_install_split_debug(${library} ${RAZAZIZ_LIBRARY_DESTINATION} runtime)
  # A DLL's <name>.lib for MSVC linkers and the .def its import libraries
  # are made from, beside lib<name>.dll.a.
  if(WIN32)
    get_target_property(link_files ${library} RAZAZIZ_WINDOWS_LINK_FILES)
    install(FILES ${link_files} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  endif()
endforeach()
# Static libraries: archives for a program to link in, outside the CMake
# package (docs/records.md says what each needs beside it).
install(TARGETS ${RAZAZIZ_INSTALLED_ARCHIVES}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)

foreach(program IN LISTS RAZAZIZ_INSTALLED_PROGRAMS)
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${RAZAZIZ_BIN_TO_LIB}")
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  razaziz_install_split_debug(${program} ${CMAKE_INSTALL_BINDIR} tools)
endforeach()

# The CMake package: find_package(razaziz) gives the targets and
# razaziz_copy_runtime.
install(EXPORT razazizTargets NAMESPACE razaziz:: DESTINATION ${RAZAZIZ_PACKAGE_DIR}
        COMPONENT development)
configure_package_config_file(cmake/razazizConfig.cmake.in
  ${PROJECT_BINARY_DIR}/razazizConfig.cmake INSTALL_DESTINATION ${RAZAZIZ_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/razazizBasicVersion.cmake
  COMPATIBILITY SameMajorVersion)
file(READ ${PROJECT_BINARY_DIR}/razazizBasicVersion.cmake RAZAZIZ_BASIC_VERSION_FILE)
configure_file(cmake/razazizConfigVersion.cmake.in ${PROJECT_BINARY_DIR}/razazizConfigVersion.cmake
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/razazizConfig.cmake
              ${PROJECT_BINARY_DIR}/razazizConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/razaziz_runtime.cmake
        DESTINATION ${RAZAZIZ_PACKAGE_DIR} COMPONENT development)
# The toolchain file of a Windows build, as toolchain-mingw.cmake, for a
# program built against this install with the same mingw-w64: it names the
# compilers, the system and the processor, and confines find_* to the mingw
# sysroot.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(toolchain toolchain-mingw-x86_64.cmake)
  else()
    set(toolchain toolchain-mingw-i686.cmake)
  endif()
  install(FILES cmake/${toolchain} DESTINATION ${RAZAZIZ_PACKAGE_DIR}
          RENAME toolchain-mingw.cmake COMPONENT development)
  install(FILES cmake/mingw_toolchain.cmake DESTINATION ${RAZAZIZ_PACKAGE_DIR}
          COMPONENT development)
endif()

# razaziz.pc and razaziz_record.pc, which find the prefix from their own place.
file(RELATIVE_PATH RAZAZIZ_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" RAZAZIZ_PC_TO_PREFIX ${RAZAZIZ_PC_TO_PREFIX})
foreach(pc razaziz razaziz_record)
  configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
          COMPONENT development)
endforeach()

install(FILES ${RAZAZIZ_INSTALLED_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT documentation)
if(RAZAZIZ_TOOLS)
  install(FILES tools/sramctl/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME sramctl.md
          COMPONENT documentation)
endif()
install(FILES ${RAZAZIZ_INSTALLED_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        COMPONENT documentation)
