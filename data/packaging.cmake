# The Debian package of the installed layout: `cpack -G DEB` in the build folder (or the
# build target "package") writes corvanta_<version>_<arch>.deb; dpkg-shlibdeps finds the
# libraries the program and its hook library need.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Corvanta")
set(CPACK_PACKAGE_CONTACT "Corvanta developers <corvanta@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard manager that keeps every clip and pastes it back")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "clipboard manager that keeps every clip and pastes it back\n\
Corvanta records every text, picture and other format that a program copies to\n\
the X11 clipboard, files the clips into categories and pastes them into the\n\
program that was active before: from its window, called up with Ctrl+0 or the\n\
tray icon, or directly with a Ctrl+Shift+letter shortcut.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The hook library is the program's own, beside nothing else on the system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CPACK_PACKAGING_INSTALL_PREFIX}/lib/corvanta)
# The system clipboard viewer that the Clipboard command starts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS x11-apps)
set(CPACK_STRIP_FILES ON)
include(CPack)
