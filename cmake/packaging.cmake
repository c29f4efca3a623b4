# The packages, made by CPack from the install's components
# (cmake/install.cmake) by scripts/packages.sh:
#   Linux    .deb packages, split as Debian splits a shared library:
#              librazaziz1      runtime: the shared libraries (SONAME 1)
#              librazaziz-dev   development
#              sramctl          tools
#              razaziz-doc      documentation
#            their dependencies on the system's libraries found by
#            dpkg-shlibdeps, on each other named here; and a .tar.gz of the
#            whole install, to unpack anywhere.
#   Windows  a ZIP of the whole install: the SDK.
# The .debs lay the install's files out as Debian packages hold them
# (cmake/debian/prepare_packages.cmake).
set(RAZAZIZ_PACKAGE_MAINTAINER "razaziz developers <razaziz@example.org>" CACHE STRING
    "Maintainer named by the .deb packages")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(processor x86_64)
  set(debian_architecture amd64)
elseif(WIN32)
  set(processor i686)
else()
  set(processor i386)
  set(debian_architecture i386)
endif()
string(TOLOWER ${CMAKE_SYSTEM_NAME} system)

set(CPACK_PACKAGE_NAME razaziz)
set(CPACK_PACKAGE_VENDOR "razaziz developers")
set(CPACK_PACKAGE_CONTACT ${RAZAZIZ_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_FILE_NAME razaziz-${PROJECT_VERSION}-${system}-${processor})
set(CPACK_COMPONENTS_ALL runtime development tools documentation)
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RAZAZIZ_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The system's library cache is renewed by dpkg's trigger.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
  set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)

  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME librazaziz${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "SRAM store library: runtime
razaziz keeps data in a battery-backed SRAM behind the RB24 driver, as a
flat store of bytes in a plain, mirrored or dual-bank layout.

This package holds the shared libraries: librazaziz, the record library
librazaziz_record (records that survive power loss) and librb24sim, the
simulated driver the library reaches its device through without a
device file.")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME librazaziz-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "SRAM store library: development files
razaziz keeps data in a battery-backed SRAM behind the RB24 driver, as a
flat store of bytes in a plain, mirrored or dual-bank layout.

This package holds the headers, the link names, the static record
library, the CMake package and the pkg-config files.")
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME sramctl)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_TOOLS_DESCRIPTION "inspect and repair the contents of an RB24 SRAM
sramctl reads, writes, checks, dumps and restores the SRAM that razaziz
keeps, its exception log, its reserved areas and its records, on the
device or on an image file.")
  set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_NAME razaziz-doc)
  set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_SECTION doc)
  set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_DOCUMENTATION_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_DEBIAN_DOCUMENTATION_DESCRIPTION "SRAM store library: documentation
razaziz keeps data in a battery-backed SRAM behind the RB24 driver, as a
flat store of bytes in a plain, mirrored or dual-bank layout.

This package holds the API reference (HTML and man 3 pages), the
documents on the device layout, records and reliability, and the
examples' sources.")
  # What CPack knows only when it runs (cmake/cpack_options.cmake).
  set(CPACK_RAZAZIZ_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake)

  # The copyright and changelog each package carries, the changelog gzipped
  # as Debian keeps it and dated from SOURCE_DATE_EPOCH where that is set;
  # cmake/debian/prepare_packages.cmake puts them in.
  string(TIMESTAMP RAZAZIZ_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(debian ${PROJECT_BINARY_DIR}/debian)
  configure_file(cmake/debian/changelog.in ${debian}/changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${debian}/changelog COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_RAZAZIZ_DEBIAN_FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
                                 ${debian}/changelog.gz)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/prepare_packages.cmake)
endif()

include(CPack)
