# Keeps the man 3 pages that bear the libraries' own names: Doxygen writes a
# link page for every member of a struct too (offset.3, length.3), names a
# system's man 3 uses for other things.
#   cmake -DMAN3=<folder> -P prune_man_links.cmake
file(GLOB pages ${MAN3}/*.3)
foreach(page IN LISTS pages)
  get_filename_component(name ${page} NAME)
  if(NOT name MATCHES "^(vem_|sram_|SRAM_|razaziz|RAZAZIZ_)")
    file(REMOVE ${page})
  endif()
endforeach()
