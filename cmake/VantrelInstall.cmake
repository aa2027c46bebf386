# What `cmake --install` puts under its prefix, and the Debian package made of the same tree
# (`cpack -G DEB` in a release build folder). Only the program and the files a desktop reads to
# list it, open its vantrel2: links and show its icon: no other target has an install rule
# (libraries, test executables, benchmarks and fuzz targets stay in the build folder), and
# tests/scripts/install_test.py fails on any other file in the installed tree.

include(GNUInstallDirs)

# The application's reverse-DNS name: the launcher's, icon's and metainfo's file name, read from
# the line the program sets its desktop file name from, so the two cannot disagree.
set(vantrel_identity_header ${PROJECT_SOURCE_DIR}/src/desktop/app/ApplicationIdentity.h)
file(STRINGS ${vantrel_identity_header} vantrel_identity_line REGEX "applicationID\\[\\] = \"")
string(REGEX REPLACE ".*applicationID\\[\\] = \"([^\"]*)\".*" "\\1" VANTREL_APPLICATION_ID "${vantrel_identity_line}")
if(NOT VANTREL_APPLICATION_ID MATCHES "^[A-Za-z_][A-Za-z0-9_-]*(\\.[A-Za-z_][A-Za-z0-9_-]*)+$")
  message(FATAL_ERROR "No reverse-DNS application id in ${vantrel_identity_header}: '${VANTREL_APPLICATION_ID}'")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vantrel_identity_header})

set(vantrel_entry ${PROJECT_SOURCE_DIR}/src/desktop/entry)
set(vantrel_icon_sizes 16 32 48 64 128 256)

install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The launcher is written at install time: its Exec line names the program under the prefix
# the install is given (`--prefix ~/.local`, or /usr in the package), so a link opens the
# program whether or not that bin folder is on the session's PATH.
install(CODE "
  set(VANTREL_APPLICATION_ID [[${VANTREL_APPLICATION_ID}]])
  set(VANTREL_LAUNCHER_TEMPLATE [[${vantrel_entry}/vantrel.desktop.in]])
  set(VANTREL_LAUNCHER_STAGING [[${PROJECT_BINARY_DIR}/launcher]])
  set(VANTREL_INSTALL_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
  set(VANTREL_INSTALL_DATADIR [[${CMAKE_INSTALL_DATADIR}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/InstallLauncher.cmake]])")

install(FILES ${vantrel_entry}/icons/vantrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VANTREL_APPLICATION_ID}.svg)
# Raster sizes too: the icon theme's fallback size is 48, and a desktop without an SVG loader
# (or an X11 window list) draws these.
foreach(size IN LISTS vantrel_icon_sizes)
  install(FILES ${vantrel_entry}/icons/vantrel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${VANTREL_APPLICATION_ID}.png)
endforeach()

configure_file(${vantrel_entry}/vantrel.metainfo.xml.in ${PROJECT_BINARY_DIR}/metainfo/${VANTREL_APPLICATION_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/metainfo/${VANTREL_APPLICATION_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The last install rule: a plain install keeps the list of what it put under its prefix in that
# prefix, for its removal (cmake/InstallManifest.cmake).
install(CODE "
  set(VANTREL_APPLICATION_ID [[${VANTREL_APPLICATION_ID}]])
  set(VANTREL_MANIFEST_STAGING [[${PROJECT_BINARY_DIR}/installed]])
  set(VANTREL_INSTALL_DATADIR [[${CMAKE_INSTALL_DATADIR}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/InstallManifest.cmake]])")

# The Debian package: `cpack -G DEB` in the release build folder gives vantrel_<version>_<arch>.deb.
# The libraries' packages come from dpkg-shlibdeps; what the program loads at run time without
# linking it (the QML modules it imports, the image format plugin of TIFF photos, the icon
# theme it installs into) and the certificate authorities that libcurl checks every https
# server against (ca-certificates, which libcurl4 only recommends: without it no server's
# certificate verifies, so nobody signs in) are listed here. The desktop database and icon
# cache are updated by the file triggers of desktop-file-utils and hicolor-icon-theme: no
# maintainer scripts.
set(VANTREL_PACKAGE_MAINTAINER "Vantrel maintainers <maintainers@vantrel.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VANTREL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client of a private media server")
# The summary is the Description's first line; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Members of the server sign in to browse and play its movies and shows, keep offline
downloads, watch live TV, make requests and follow their history and watchlist.
Administrators also get a console for the server. Opens vantrel2: links.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qt6-image-formats-plugins, hicolor-icon-theme, ca-certificates")
# yt-dlp turns YouTube trailers into streams, a Secret Service keeps the session (without one
# the window stops at "Credentials Unavailable": nobody signs in), Qt's Wayland plugin draws
# natively in a Wayland session (without it, through XWayland). desktop-file-utils owns the
# trigger that writes the launcher's scheme into the desktop's MIME cache: without it a
# vantrel2: link opens nothing. The colour emoji font draws the live-TV countries' flags
# (regional-indicator pairs; without one they are empty boxes). Recommends, not Depends: apt
# installs Recommends by default, --no-install-recommends is the user's own choice to go
# without, and the README says what each one brings; a Secret Service is the desktop's (GNOME's
# keyring, KeePassXC's or another), which no one package names.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "desktop-file-utils, fonts-noto-color-emoji, yt-dlp, gnome-keyring | keepassxc, qt6-wayland")
include(CPack)
