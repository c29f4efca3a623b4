# Read by CPack's DEB generator once it has made the packages, before it
# copies them out (CPACK_POST_BUILD_SCRIPTS of cmake/packaging.cmake):
# rebuilds each with dpkg-deb, for what CPack 3.25 does not do as Debian's
# tools do:
#   - the Multi-Arch field of CPACK_RAZAZIZ_MULTI_ARCH (package=value);
#   - no postinst or postrm that only runs ldconfig: CPack writes them for a
#     shared library beside the package's ldconfig trigger, which renews the
#     library cache alone, and a postrm keeps a removed package in dpkg's
#     config-files state;
#   - a -dbgsym package's files readable, not executable, its md5sums of
#     its own files (CPack 3.25 lists them by its staging paths) and its
#     documentation folder a link to its library's or program's, as dh_strip
#     makes it;
#   - the same bytes from the same files: every file's time is the sources'
#     date (CPACK_RAZAZIZ_SOURCE_DATE_EPOCH), dpkg-deb stores the files in
#     name order and dates the archive by it, so razaziz-doc
#     (Architecture: all) is one package whichever build makes it.
find_program(DPKG_DEB dpkg-deb REQUIRED)
set(epoch ${CPACK_RAZAZIZ_SOURCE_DATE_EPOCH})
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${DPKG_DEB} --raw-extract "${package}" "${tree}"
                  COMMAND_ERROR_IS_FATAL ANY)

  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX MATCH "(^|\n)Package: ([^\n]+)" _ "${control}")
  set(name ${CMAKE_MATCH_2})
  foreach(entry IN LISTS CPACK_RAZAZIZ_MULTI_ARCH)
    if(entry MATCHES "^${name}=(.+)$")
      string(REPLACE "\nDescription:" "\nMulti-Arch: ${CMAKE_MATCH_1}\nDescription:"
             control "${control}")
    endif()
  endforeach()
  file(WRITE "${tree}/DEBIAN/control" "${control}")

  if(control MATCHES "\nAuto-Built-Package: debug-symbols\n")
    string(REGEX REPLACE "-dbgsym$" "" parent ${name})
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK ${parent} "${tree}/usr/share/doc/${name}" SYMBOLIC)
    # Data for a debugger, not programs.
    execute_process(COMMAND find usr -type f -exec chmod 0644 {} +
                    WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND sh -c "find usr -type f | LC_ALL=C sort | xargs md5sum"
                    WORKING_DIRECTORY "${tree}" OUTPUT_FILE "${tree}/DEBIAN/md5sums"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()

  foreach(script postinst postrm)
    if(EXISTS "${tree}/DEBIAN/${script}")
      file(STRINGS "${tree}/DEBIAN/${script}" lines)
      list(FILTER lines EXCLUDE REGEX "^(#!.*|set -e|if .*|fi|[ \t]*ldconfig|[ \t]*)$")
      if(NOT lines)
        file(REMOVE "${tree}/DEBIAN/${script}")
      endif()
    endif()
  endforeach()

  execute_process(COMMAND find "${tree}" -exec touch --no-dereference --date=@${epoch} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                          ${DPKG_DEB} --root-owner-group -Zxz --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
