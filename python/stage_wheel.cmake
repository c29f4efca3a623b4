# Lays out the wheel's sources in a folder of their own: the package (its
# caches left behind), pyproject.toml, setup.py and README.md, the project's
# version in VERSION, and the shared libraries, stripped, beside the
# modules under the names the package loads.
#   cmake -DSOURCE=<python/> -DSTAGE=<folder> -DVERSION=<x.y.z>
#         -DOBJCOPY=<objcopy> -DLIBRARIES=<librazaziz.so;librb24sim.so of a build>
#         -P stage_wheel.cmake
file(REMOVE_RECURSE ${STAGE})
file(COPY ${SOURCE}/razaziz DESTINATION ${STAGE} PATTERN __pycache__ EXCLUDE)
file(COPY ${SOURCE}/pyproject.toml ${SOURCE}/setup.py ${SOURCE}/README.md DESTINATION ${STAGE})
file(WRITE ${STAGE}/VERSION "${VERSION}\n")
foreach(library IN LISTS LIBRARIES)
  # librazaziz.so.1.0.0 -> librazaziz.so
  get_filename_component(name ${library} NAME)
  string(REGEX REPLACE "\\.so(\\.[0-9]+)*$" ".so" name ${name})
  execute_process(COMMAND ${OBJCOPY} --strip-unneeded ${library} ${STAGE}/razaziz/${name}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
