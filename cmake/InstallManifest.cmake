# Run by `cmake --install` as its last step: keeps the list of the files this install put under
# its prefix in that prefix, `<datadir>/<application id>/install_manifest.txt`, one absolute
# path a line, the list itself last, so `xargs -d '\n' rm -f -- < <list>` removes the install
# whole. The build folder's install_manifest.txt is no such record: it names what that folder
# installed last, and a package build or the install test overwrites it with its own staging.
# A staged install (DESTDIR, as CPack's) keeps no list: a package manager keeps its own. Given
# by the install rule: VANTREL_APPLICATION_ID, VANTREL_MANIFEST_STAGING, VANTREL_INSTALL_DATADIR.

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(IS_ABSOLUTE "${VANTREL_INSTALL_DATADIR}")
  set(datadir "${VANTREL_INSTALL_DATADIR}")
else()
  set(datadir "${CMAKE_INSTALL_PREFIX}/${VANTREL_INSTALL_DATADIR}")
endif()
set(folder "${datadir}/${VANTREL_APPLICATION_ID}")
# One staging file per destination, so installs to two prefixes at once do not share one.
string(MD5 destination "${folder}")
set(staging "${VANTREL_MANIFEST_STAGING}/${destination}/install_manifest.txt")
set(files ${CMAKE_INSTALL_MANIFEST_FILES} "${folder}/install_manifest.txt")
list(REMOVE_DUPLICATES files)
list(JOIN files "\n" lines)
file(WRITE "${staging}" "${lines}\n")
file(INSTALL DESTINATION "${folder}" TYPE FILE FILES "${staging}")
