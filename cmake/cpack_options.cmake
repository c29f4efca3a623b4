# Read by CPack as it makes each package (CPACK_PROJECT_CONFIG_FILE of
# cmake/packaging.cmake), when the folder it packages into is known.
if(CPACK_GENERATOR STREQUAL "DEB")
  # sramctl links the runtime package's libraries: dpkg-shlibdeps finds them
  # where CPack stages that package.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
      "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/Linux/DEB/${CPACK_PACKAGE_FILE_NAME}/runtime/usr/${CPACK_RAZAZIZ_LIBDIR}")
endif()
