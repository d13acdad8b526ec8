# The Debian package, built with `cpack -G DEB` (scripts/package.sh): both programs, the port
# library with its development files, menu entries, icons and manual pages. It grants no
# capability: the administrator gives vx8212-adsample CAP_SYS_RAWIO with setcap.
set(VX_PACKAGE_MAINTAINER "VX-8212 tools developers <vx8212-tools@example.org>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME vx8212-tools)
set(CPACK_PACKAGE_VENDOR "${VX_DEVELOPER_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "setup and test programs for the VX-8212 PC/104 I/O card")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VX_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package ships libdalvex32.so.1: other packages' dpkg-shlibdeps finds it through the shlibs
# file, and dpkg's ldconfig trigger refreshes the loader cache (no maintainer scripts).
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/shlibs.in ${CMAKE_BINARY_DIR}/debian/shlibs @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/debian/shlibs ${CMAKE_CURRENT_LIST_DIR}/debian/triggers
    # Given so that CPack writes none calling ldconfig itself.
    ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis above is the first line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vx8212-settings shows a picture of the VX-8212 analog and digital I/O card
with marker circles over its jumper blocks; pointing at a circle explains the
option group and draws the jumpers in the positions a chosen base address,
IRQ, range or mode needs. It never touches the card.
.
vx8212-adsample reads every analog input of the card once a second and sets
its two analog outputs, on a real card or on a simulated one. Port access on
a real card needs the CAP_SYS_RAWIO capability, which this package does not
grant; vx8212-adsample(1) says how an administrator grants it.
.
The port library libdalvex32 with its header, pkg-config file and CMake
package lets programs of your own use the card.")

include(CPack)
