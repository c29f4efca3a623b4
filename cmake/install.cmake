# The install: the libraries with their public headers, the CMake package
# and razaziz.pc, the programs, the docs and the examples' sources, as
# cmake/shipped.cmake lists them. README.md ("Using the library") lists every
# file it places, and scripts/downstream.sh holds an install of each target
# to that list.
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
# beside each (cmake/split_debug.cmake).
function(razaziz_install_split_debug target destination)
  install(CODE "execute_process(COMMAND \"${CMAKE_COMMAND}\"
    \"-DBINARY=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
    \"-DOBJCOPY=${CMAKE_OBJCOPY}\" -P \"${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake\"
    COMMAND_ERROR_IS_FATAL ANY)")
endfunction()

foreach(library IN LISTS RAZAZIZ_INSTALLED_LIBRARIES)
  set_target_properties(${library} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
endforeach()
install(TARGETS ${RAZAZIZ_INSTALLED_LIBRARIES} EXPORT razazizTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(library IN LISTS RAZAZIZ_INSTALLED_LIBRARIES)
  razaziz_install_split_debug(${library} ${RAZAZIZ_LIBRARY_DESTINATION})
  # A DLL's <name>.lib for MSVC linkers and the .def its import libraries
  # are made from, beside lib<name>.dll.a.
  if(WIN32)
    get_target_property(link_files ${library} RAZAZIZ_WINDOWS_LINK_FILES)
    install(FILES ${link_files} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()

foreach(program IN LISTS RAZAZIZ_INSTALLED_PROGRAMS)
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${RAZAZIZ_BIN_TO_LIB}")
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  razaziz_install_split_debug(${program} ${CMAKE_INSTALL_BINDIR})
endforeach()

# The CMake package: find_package(razaziz) gives the targets and
# razaziz_copy_runtime.
install(EXPORT razazizTargets NAMESPACE razaziz:: DESTINATION ${RAZAZIZ_PACKAGE_DIR})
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
        DESTINATION ${RAZAZIZ_PACKAGE_DIR})

# razaziz.pc, which finds the prefix from its own place.
file(RELATIVE_PATH RAZAZIZ_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" RAZAZIZ_PC_TO_PREFIX ${RAZAZIZ_PC_TO_PREFIX})
configure_file(cmake/razaziz.pc.in ${PROJECT_BINARY_DIR}/razaziz.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/razaziz.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${RAZAZIZ_INSTALLED_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(RAZAZIZ_TOOLS)
  install(FILES tools/sramctl/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME sramctl.md)
endif()
install(FILES ${RAZAZIZ_INSTALLED_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
