# The API reference of razaziz.h and razaziz_record.h, by Doxygen
# (docs/reference/Doxyfile.in): HTML for every target's install, and for
# Linux's the man 3 pages that docs/reference/man_pages.py writes from
# Doxygen's XML: one for each function, type and macro, and razaziz(3) and
# razaziz_record(3), the headers' manuals. Built with the build; a Doxygen
# warning fails it.
find_program(RAZAZIZ_DOXYGEN doxygen)
if(NOT RAZAZIZ_DOXYGEN)
  message(FATAL_ERROR "The API reference needs doxygen: run scripts/setup.sh, "
                      "or configure with -DRAZAZIZ_REFERENCE=OFF")
endif()

set(RAZAZIZ_REFERENCE_DIR ${PROJECT_BINARY_DIR}/reference)
configure_file(docs/reference/Doxyfile.in ${RAZAZIZ_REFERENCE_DIR}/Doxyfile @ONLY)
set(man_pages "")
if(NOT WIN32)
  find_program(RAZAZIZ_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  # Dated from the sources (cmake/source_date.cmake), as every build of
  # them writes the same pages.
  string(TIMESTAMP man_date "%Y-%m-%d" UTC)
  set(man_pages COMMAND ${RAZAZIZ_PYTHON} ${PROJECT_SOURCE_DIR}/docs/reference/man_pages.py
                ${RAZAZIZ_REFERENCE_DIR}/xml ${RAZAZIZ_REFERENCE_DIR}/man/man3
                ${PROJECT_VERSION} ${man_date})
endif()
# Made afresh each time, so that no page of a name gone stays behind.
add_custom_command(
  OUTPUT ${RAZAZIZ_REFERENCE_DIR}/html/index.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RAZAZIZ_REFERENCE_DIR}/html ${RAZAZIZ_REFERENCE_DIR}/xml
          ${RAZAZIZ_REFERENCE_DIR}/man
  COMMAND ${RAZAZIZ_DOXYGEN} ${RAZAZIZ_REFERENCE_DIR}/Doxyfile
  ${man_pages}
  DEPENDS ${RAZAZIZ_REFERENCE_DIR}/Doxyfile ${PROJECT_SOURCE_DIR}/docs/reference/man_pages.py
          ${RAZAZIZ_INCLUDE}/razaziz.h
          ${RAZAZIZ_INCLUDE}/razaziz_record.h ${RAZAZIZ_GENERATED_INCLUDE}/razaziz_version.h
  COMMENT "API reference (Doxygen)"
  VERBATIM)
add_custom_target(api_reference ALL DEPENDS ${RAZAZIZ_REFERENCE_DIR}/html/index.html)

install(DIRECTORY ${RAZAZIZ_REFERENCE_DIR}/html DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT documentation)
if(NOT WIN32)
  install(DIRECTORY ${RAZAZIZ_REFERENCE_DIR}/man/man3 DESTINATION ${CMAKE_INSTALL_MANDIR}
          COMPONENT documentation)
endif()
