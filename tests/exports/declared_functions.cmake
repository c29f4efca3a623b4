# The functions razaziz.h declares, the list both export checks hold the
# libraries to: sets ${out} to their names, sorted.
function(razaziz_declared_functions header out)
  file(READ ${header} text)
  string(REGEX MATCHALL "RAZAZIZ_CALL[ \t\n]+[A-Za-z_0-9]+[ \t]*\\(" decls "${text}")
  set(names "")
  foreach(decl IN LISTS decls)
    string(REGEX REPLACE "RAZAZIZ_CALL[ \t\n]+([A-Za-z_0-9]+).*" "\\1" name "${decl}")
    list(APPEND names ${name})
  endforeach()
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()
