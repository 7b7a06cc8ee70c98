# The Debian package: `cpack -G DEB` in a build folder makes
# velnor_<version>_<arch>.deb from the install rules (see docs/packaging.md).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velnor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELNOR_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "The Velnor developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis, then the long description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sticky notes with text, tables, pictures and alarms")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velnor puts notes on the Linux desktop. Every note is a borderless window
with a coloured title bar; it shows free text, a small table with coloured
cells, or a picture (a file, or a folder as a slide show). A note can be
marked, and it can carry an alarm that turns its clock red, plays a chime
and shows a desktop notification. One editor window adds, changes and
removes notes. The user interface is in German.")
# The libraries the program links come from dpkg-shlibdeps; these are what it
# loads or uses at run time without a link: Qt's German texts, the SVG
# plug-in for its icon, the TIFF reader for pictures, and the metric
# equivalent of the font the notes are drawn in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-translations-l10n, libqt6svg6, qt6-image-formats-plugins, fonts-crosextra-carlito")

include(CPack)
