# The packages, made by CPack from the install's components
# (cmake/install.cmake) by scripts/packages.sh:
#   Linux    from a build with RAZAZIZ_DEBIAN_PACKAGES (the deb and deb-i386
#            presets: for /usr, the libraries in GNUInstallDirs' multiarch
#            folder lib/<triplet>), .deb packages split as Debian splits a
#            shared library:
#              librazaziz1      runtime: the shared libraries (SONAME 1)
#              librazaziz-dev   development
#              sramctl          tools
#              razaziz-doc      documentation
#            with -dbgsym packages of librazaziz1 and sramctl holding the
#            debug information under /usr/lib/debug/.build-id; their
#            dependencies on the system's libraries found by dpkg-shlibdeps,
#            on each other named here. The amd64 and i386 library packages
#            install side by side (Multi-Arch: same).
#            From any other build (the release and i386 presets) a .tar.gz of
#            the install, to unpack anywhere.
#   Windows  a ZIP of the whole install: the SDK.
# The .debs lay the install's files out as Debian packages hold them
# (cmake/debian/prepare_packages.cmake) and get the fields and scripts CPack
# does not write (cmake/debian/finish_packages.cmake).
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
elseif(NOT RAZAZIZ_DEBIAN_PACKAGES)
  set(CPACK_GENERATOR TGZ)
else()
  if(NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
    message(FATAL_ERROR "RAZAZIZ_DEBIAN_PACKAGES: the packages hold the libraries in "
                        "/usr/lib/<triplet>; configure with -DCMAKE_INSTALL_PREFIX=/usr "
                        "(the deb and deb-i386 presets do), not ${CMAKE_INSTALL_LIBDIR}")
  endif()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${debian_architecture})
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RAZAZIZ_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # The system's library cache is renewed by dpkg's trigger alone.
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
  set(CPACK_DEBIAN_RUNTIME_DEBUGINFO_PACKAGE ON)
  set(CPACK_DEBIAN_TOOLS_DEBUGINFO_PACKAGE ON)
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
  # Its man page points to the API reference.
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS razaziz-doc)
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
  # Multi-Arch, which CPack 3.25 does not write (finish_packages.cmake adds
  # it): the libraries, their debug information and their headers install
  # for several architectures at once; sramctl and the docs serve every
  # architecture.
  set(CPACK_RAZAZIZ_MULTI_ARCH
      ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}=same ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}-dbgsym=same
      ${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}=same ${CPACK_DEBIAN_TOOLS_PACKAGE_NAME}=foreign
      ${CPACK_DEBIAN_DOCUMENTATION_PACKAGE_NAME}=foreign)
  # What CPack knows only when it runs (cmake/cpack_options.cmake).
  set(CPACK_RAZAZIZ_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake)

  # The copyright and changelog each package carries, the changelog gzipped
  # as Debian keeps it and dated from the sources (cmake/source_date.cmake);
  # cmake/debian/prepare_packages.cmake puts them in.
  string(TIMESTAMP RAZAZIZ_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(debian ${PROJECT_BINARY_DIR}/debian)
  configure_file(cmake/debian/changelog.in ${debian}/changelog @ONLY)
  execute_process(COMMAND gzip -9nf ${debian}/changelog COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_RAZAZIZ_DEBIAN_FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
                                 ${debian}/changelog.gz)
  # The doc-base entry by which documentation browsers find the HTML reference.
  set(CPACK_RAZAZIZ_DOC_BASE ${PROJECT_SOURCE_DIR}/cmake/debian/razaziz-reference)
  set(CPACK_RAZAZIZ_OBJCOPY ${CMAKE_OBJCOPY})
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/prepare_packages.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/finish_packages.cmake)
  set(CPACK_RAZAZIZ_SOURCE_DATE_EPOCH ${RAZAZIZ_SOURCE_DATE_EPOCH})
endif()

include(CPack)
