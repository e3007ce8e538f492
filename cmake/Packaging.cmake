# The Debian package (make package): the program under /opt/aurvane, the launcher /usr/bin/aurvane that
# gives every user a program folder of their own (see packaging/aurvane-launcher.sh), the desktop entry,
# the icons and the AppStream metainfo. Its rules sit in the component "package", left out of a plain
# `cmake --install`, so `make install` still stages only the program folder.

# Windows: the program is a windowed program, with no console window beside it (docs/windows.md).
set_target_properties(aurvane PROPERTIES WIN32_EXECUTABLE ON)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

set(AURVANE_PACKAGE_DIR opt/aurvane)
install(TARGETS aurvane aurvane_make_starter_db
  RUNTIME DESTINATION ${AURVANE_PACKAGE_DIR} COMPONENT package EXCLUDE_FROM_ALL)
# The modules the program loads from beside itself: the music player's, the network's and export's zip.
install(TARGETS aurvane_media aurvane_net aurvane_zip LIBRARY DESTINATION ${AURVANE_PACKAGE_DIR} COMPONENT package EXCLUDE_FROM_ALL)
if(AURVANE_WEBENGINE)
  # The browser engine module, loaded from beside the program.
  install(TARGETS aurvane_web LIBRARY DESTINATION ${AURVANE_PACKAGE_DIR} COMPONENT package EXCLUDE_FROM_ALL)
endif()
install(PROGRAMS packaging/aurvane-launcher.sh
  DESTINATION usr/bin RENAME aurvane COMPONENT package EXCLUDE_FROM_ALL)
install(FILES packaging/aurvane.desktop
  DESTINATION usr/share/applications COMPONENT package EXCLUDE_FROM_ALL)
install(FILES packaging/org.aurvane.aurvane.metainfo.xml
  DESTINATION usr/share/metainfo COMPONENT package EXCLUDE_FROM_ALL)
install(DIRECTORY packaging/icons/
  DESTINATION usr/share/icons COMPONENT package EXCLUDE_FROM_ALL)

# The manual page and the package's changelog, compressed as Debian keeps them.
set(CPACK_PACKAGE_CONTACT "Aurvane <aurvane@localhost>")
string(TIMESTAMP AURVANE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(AURVANE_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
configure_file(packaging/changelog.in ${AURVANE_PACKAGE_DOCS}/changelog @ONLY)
configure_file(packaging/aurvane.1 ${AURVANE_PACKAGE_DOCS}/aurvane.1 COPYONLY)
foreach(doc changelog aurvane.1)
  execute_process(COMMAND gzip -9nf ${AURVANE_PACKAGE_DOCS}/${doc} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${AURVANE_PACKAGE_DOCS}/aurvane.1.gz
  DESTINATION usr/share/man/man1 COMPONENT package EXCLUDE_FROM_ALL)
install(FILES ${AURVANE_PACKAGE_DOCS}/changelog.gz
  DESTINATION usr/share/doc/aurvane COMPONENT package EXCLUDE_FROM_ALL)

# The release list of the metainfo is written by hand; a version bump must add a release there.
file(READ packaging/org.aurvane.aurvane.metainfo.xml AURVANE_METAINFO)
if(NOT AURVANE_METAINFO MATCHES "<release version=\"${PROJECT_VERSION}\"")
  message(WARNING "packaging/org.aurvane.aurvane.metainfo.xml has no release ${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aurvane)
set(CPACK_PACKAGE_VENDOR Aurvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "writing assistant for serialized Chinese web novels")
set(CPACK_PACKAGE_DESCRIPTION "A full-screen writing window with a chapter list on a small chapter\n\
database, live character count, detailed statistics, chapter files, auto-save\n\
and backups at exit, and a main window with a chapter viewer, a research\n\
browser and a local MP3 player. Each user gets a program folder of their own,\n\
~/Aurvane by default.")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL package)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executables link come from dpkg-shlibdeps (the browser's helper process with
# them); what the program loads at run time without linking it is named here: the GStreamer plugins
# that read and decode MP3, the cursor library Qt's X11 plugin opens by name, the font the
# program falls back to for Chinese text, Qt's Chinese catalogs for its own menus and dialogs, and the
# OpenSSL that Qt's TLS plugin opens for 云同步 over HTTPS.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(AURVANE_RUNTIME_DEPENDS
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libxcursor1
  fonts-wqy-zenhei
  qt6-translations-l10n
  libssl3)
list(JOIN AURVANE_RUNTIME_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# More audio formats.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-libav")
# The Qt 6 module of the fcitx5 input method, for desktops that type Chinese through fcitx5.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6")

include(CPack)
