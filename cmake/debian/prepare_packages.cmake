# Read by CPack's DEB generator once it has installed each component into a
# folder of its own, before it makes the packages from them
# (CPACK_PRE_BUILD_SCRIPTS of cmake/packaging.cmake): lays the files out as
# Debian packages hold them.
#   - Binaries lose the compiler's .comment section and static libraries
#     their debug information, as dh_strip leaves them (CPack then splits
#     the shared objects' and programs' debug information off into the
#     -dbgsym packages).
#   - Man pages are gzipped, as Debian keeps them.
#   - Each package gets its copyright and changelog in share/doc/<package>,
#     and razaziz-doc the doc-base entry of the HTML reference.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} name)
  set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  file(GLOB binaries "${root}/${CPACK_RAZAZIZ_LIBDIR}/*.so.*.*" "${root}/bin/*")
  foreach(binary IN LISTS binaries)
    execute_process(COMMAND ${CPACK_RAZAZIZ_OBJCOPY} --remove-section=.comment ${binary}
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(GLOB archives "${root}/${CPACK_RAZAZIZ_LIBDIR}/*.a")
  foreach(archive IN LISTS archives)
    execute_process(COMMAND ${CPACK_RAZAZIZ_OBJCOPY} --strip-debug --remove-section=.comment
                            --enable-deterministic-archives ${archive}
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(GLOB_RECURSE pages "${root}/share/man/man*/*.[1-9]")
  foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  # file(COPY), not file(INSTALL): CPack's DESTDIR is still set.
  file(COPY ${CPACK_RAZAZIZ_DEBIAN_FILES}
       DESTINATION "${root}/share/doc/${CPACK_DEBIAN_${name}_PACKAGE_NAME}")
  if(component STREQUAL "documentation")
    file(COPY ${CPACK_RAZAZIZ_DOC_BASE} DESTINATION "${root}/share/doc-base")
  endif()
endforeach()
