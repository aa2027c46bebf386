# Run by `cmake --install` (and by CPack): writes the launcher with the installed program's
# absolute path in its Exec line and installs it. Given by the install rule:
# VANTREL_APPLICATION_ID, VANTREL_LAUNCHER_TEMPLATE, VANTREL_LAUNCHER_STAGING,
# VANTREL_INSTALL_BINDIR, VANTREL_INSTALL_DATADIR.

foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${VANTREL_INSTALL_${dir}}")
    set(vantrel_${dir} "${VANTREL_INSTALL_${dir}}")
  else()
    set(vantrel_${dir} "${CMAKE_INSTALL_PREFIX}/${VANTREL_INSTALL_${dir}}")
  endif()
endforeach()
set(program "${vantrel_BINDIR}/vantrel")
if(program MATCHES "[\n\r\t]" OR NOT program MATCHES "^[ -~]+$")
  message(FATAL_ERROR "The launcher cannot name a program whose path holds control or non-ASCII characters: ${program}")
endif()

# The desktop entry's rules: '%' starts a field code, so it is doubled; an argument with a
# reserved character is quoted, '"', '`', '$' and '\' escaped by a backslash inside the quotes,
# and every backslash of that doubled again by the file's own string escapes.
string(REPLACE "%" "%%" exec "${program}")
if(exec MATCHES "[ \"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\\\"" exec "${exec}")
  string(REPLACE "`" "\\\\`" exec "${exec}")
  string(REPLACE "$" "\\\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()

set(VANTREL_LAUNCHER_PROGRAM "${exec}")
# One staging file per destination, so installs to two prefixes at once do not share one.
string(MD5 destination "$ENV{DESTDIR}${vantrel_DATADIR}")
set(launcher "${VANTREL_LAUNCHER_STAGING}/${destination}/${VANTREL_APPLICATION_ID}.desktop")
configure_file("${VANTREL_LAUNCHER_TEMPLATE}" "${launcher}" @ONLY)
file(INSTALL DESTINATION "${vantrel_DATADIR}/applications" TYPE FILE FILES "${launcher}")
