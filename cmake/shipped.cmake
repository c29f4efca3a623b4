# What an install ships (cmake/install.cmake places it; the tests of
# tests/hardening read every library and program of it). Each joins with one
# line: a library in RAZAZIZ_INSTALLED_LIBRARIES (its public headers come
# with it, as the HEADERS file set of its target), a static library in
# RAZAZIZ_INSTALLED_ARCHIVES, a program in
# RAZAZIZ_INSTALLED_PROGRAMS, a document in RAZAZIZ_INSTALLED_DOCS, an
# example in RAZAZIZ_INSTALLED_EXAMPLES.

# Versioned, installed with its headers and exported as razaziz::<target>.
# The simulated driver is the Linux build's device; on Windows it only
# serves the tests.
set(RAZAZIZ_INSTALLED_LIBRARIES
  razaziz
  razaziz_record)
if(NOT WIN32)
  list(APPEND RAZAZIZ_INSTALLED_LIBRARIES
    rb24sim)
endif()
# Static, installed beside the shared ones, outside the CMake package.
set(RAZAZIZ_INSTALLED_ARCHIVES
  razaziz_record_static)
set(RAZAZIZ_INSTALLED_PROGRAMS "")
if(RAZAZIZ_TOOLS)
  list(APPEND RAZAZIZ_INSTALLED_PROGRAMS
    sramctl)
endif()
set(RAZAZIZ_INSTALLED_DOCS
  README.md
  CHANGELOG.md
  docs/device-layout.md
  docs/records.md
  docs/linux-device.md
  docs/reliability.md
  docs/inspector.md
  docs/inspector.png)
set(RAZAZIZ_INSTALLED_EXAMPLES
  examples/basic_usage.c
  examples/record_power_cuts.c)
