# The Debian packages, built with `cpack -G DEB` (scripts/package.sh), one per install component:
#   vx8212-tools     both programs, the chart windows' and the printing's modules, menu entries,
#                    icons, metainfo and manual pages
#   libdalvex32-1    the port library libdalvex32.so.1
#   libdalvex32-dev  its header, link, pkg-config file and CMake package
#   libvx8212-1      the card library libvx8212.so.1
#   libvx8212-dev    its C and C++ headers, link, pkg-config file, CMake package, manual page
#                    and examples
#   python3-vx8212   the Python package over the card library (when python/ is built)
# They grant no capability: the administrator gives vx8212-adsample CAP_SYS_RAWIO with setcap.
# The project has no web page or mail address of its own: what is installed names one only when
# the packager gives it, and never a made-up one. Without a homepage the metainfo and the packages
# name none, and without a screenshot folder the metainfo shows no screenshots.
set(VX_HOMEPAGE_URL "" CACHE STRING "The project's web page (none named when empty)")
set(VX_SCREENSHOT_URL "" CACHE STRING
    "Web folder with settings.png, settings-help.png and adsample.png of docs/ (none when empty)")
set(VX_DEVELOPER_NAME "VX-8212 tools developers" CACHE STRING "Developer named in the metainfo")
# A Debian package names its maintainer, the person or team that builds it and answers for it:
# outside Debian that is whoever builds the packages here, so it is configured, in Debian's
# form "Name <address>", and cpack refuses to build them without one. The changelog that the
# packages carry is signed by the same maintainer.
set(VX_PACKAGE_MAINTAINER "" CACHE STRING
    "Maintainer named in the Debian packages, as Name <address>; required to build them")
if(VX_PACKAGE_MAINTAINER STREQUAL "")
    set(VX_CHANGELOG_SIGNER "${VX_DEVELOPER_NAME}")
else()
    set(VX_CHANGELOG_SIGNER "${VX_PACKAGE_MAINTAINER}")
endif()

set(VX_PACKAGE_COMPONENTS programs library development cardlibrary carddevelopment)
set(VX_PACKAGE_NAMES vx8212-tools libdalvex32-1 libdalvex32-dev libvx8212-1 libvx8212-dev)
if(EXISTS ${PROJECT_SOURCE_DIR}/python/CMakeLists.txt)
    list(APPEND VX_PACKAGE_COMPONENTS python)
    list(APPEND VX_PACKAGE_NAMES python3-vx8212)
endif()

set(CPACK_PACKAGE_NAME vx8212-tools)
set(CPACK_PACKAGE_VENDOR "${VX_DEVELOPER_NAME}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VX_PACKAGE_MAINTAINER}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/needmaintainer.cmake)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL ${VX_PACKAGE_COMPONENTS})
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The packages are of the architecture the tree is built for: the machine's own, or the one a
# toolchain file builds for (cmake/toolchains/i386-linux-gnu.cmake), as dpkg names it.
if(CMAKE_CROSSCOMPILING)
    execute_process(COMMAND ${CMAKE_C_COMPILER} -dumpmachine OUTPUT_VARIABLE vx_gnu_type
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    find_program(DPKG_ARCHITECTURE dpkg-architecture REQUIRED)
    execute_process(COMMAND ${DPKG_ARCHITECTURE} -t${vx_gnu_type} -qDEB_HOST_ARCH
                    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT VX_HOMEPAGE_URL STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VX_HOMEPAGE_URL}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(vx_exact_version "(= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME vx8212-tools)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION electronics)
# dpkg-shlibdeps finds libdalvex32.so.1 and libvx8212.so.1 in the build tree; the dependencies
# on their packages are ours. The programs are built with the same version of both libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/dalvex32
    ${CMAKE_BINARY_DIR}/adsample/card)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS
    "libdalvex32-1 ${vx_exact_version}, libvx8212-1 ${vx_exact_version}")
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "setup and test programs for the VX-8212 PC/104 I/O card
vx8212-settings shows a picture of the VX-8212 analog and digital I/O card
with marker circles over its jumper blocks; pointing at a circle explains the
option group and draws the jumpers in the positions a chosen base address,
IRQ, range or mode needs. It never touches the card.
.
vx8212-adsample reads every analog input of the card once a second and sets
its two analog outputs, on a real card or on a simulated one. Port access on
a real card needs the CAP_SYS_RAWIO capability, which this package does not
grant; vx8212-adsample(1) says how an administrator grants it.")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libdalvex32-1)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# Other packages' dpkg-shlibdeps finds the library through the shlibs file, and dpkg's ldconfig
# trigger refreshes the loader cache. The package has no maintainer scripts, so a remove leaves
# nothing behind; the ones CPack writes for a library are taken out once it has built them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/shlibs.in ${CMAKE_BINARY_DIR}/debian/shlibs @ONLY)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/shlibs
    ${CMAKE_CURRENT_LIST_DIR}/debian/libdalvex32-1/symbols
    ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_VX_PACKAGES_WITHOUT_SCRIPTS libdalvex32-1 libvx8212-1)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/dropldconfigscripts.cmake)
# Before the packages are packed: no comment sections in their ELF files, and each library's
# symbols checked against its symbols file (dist/debian/<package>/symbols, in dpkg-gensymbols'
# format; other packages' dpkg-shlibdeps reads it in place of the shlibs file).
find_program(CMAKE_OBJCOPY objcopy REQUIRED)
set(CPACK_VX_OBJCOPY ${CMAKE_OBJCOPY})
set(vx_debian ${CMAKE_CURRENT_LIST_DIR}/debian)
set(CPACK_VX_SYMBOLS "library|libdalvex32-1|libdalvex32.so.1.0.0|${vx_debian}/libdalvex32-1/symbols"
    "cardlibrary|libvx8212-1|libvx8212.so.1.0.0|${vx_debian}/libvx8212-1/symbols")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/preparepackages.cmake)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "port I/O library for the VX-8212 PC/104 I/O card
libdalvex32 gives programs the card's three port operations (OutPortB,
InPortB, InPort) on the machine's I/O ports, or on a simulated VX-8212 chosen
with the environment variable DALVEX32_MODE=sim, with an optional trace of
every port operation.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libdalvex32-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libdalvex32-1 ${vx_exact_version}")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "port I/O library for the VX-8212 PC/104 I/O card - development files
The C header, pkg-config file (dalvex32) and CMake package
(find_package(dalvex32), target dalvex32::dalvex32) for building programs
that use the VX-8212's port library libdalvex32.")

set(CPACK_DEBIAN_CARDLIBRARY_PACKAGE_NAME libvx8212-1)
set(CPACK_DEBIAN_CARDLIBRARY_PACKAGE_SECTION libs)
# As libdalvex32-1: a shlibs file and dpkg's ldconfig trigger, no maintainer scripts. Its
# dependency on the port library is the one the port library's shlibs file gives.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/vx8212.shlibs.in
               ${CMAKE_BINARY_DIR}/debian/vx8212/shlibs @ONLY)
set(CPACK_DEBIAN_CARDLIBRARY_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/vx8212/shlibs
    ${CMAKE_CURRENT_LIST_DIR}/debian/libvx8212-1/symbols ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_DEBIAN_CARDLIBRARY_PACKAGE_DEPENDS "libdalvex32-1 (>= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_CARDLIBRARY_DESCRIPTION
    "library for the VX-8212 PC/104 analog I/O card
libvx8212 gives programs of your own the VX-8212 card as an object with a
handful of C calls: Begin (the configuration, the calibration and the channel
range), one poll of every analog input in volts, the two analog outputs and a
measurement of the inputs' noise. It drives the card through the port library
libdalvex32, on the machine's I/O ports or on its simulated card.")

set(CPACK_DEBIAN_CARDDEVELOPMENT_PACKAGE_NAME libvx8212-dev)
set(CPACK_DEBIAN_CARDDEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_CARDDEVELOPMENT_PACKAGE_DEPENDS "libvx8212-1 ${vx_exact_version}")
set(CPACK_DEBIAN_CARDDEVELOPMENT_DESCRIPTION
    "library for the VX-8212 PC/104 analog I/O card - development files
The C header vx8212.h, the C++ header vx8212.hpp, the pkg-config file
(vx8212), the CMake package (find_package(vx8212), target vx8212::vx8212),
the manual page vx8212(3) and examples in C and C++ for building programs
that use the VX-8212's card library libvx8212.")

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-vx8212)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS OFF)
# Its modules are byte-compiled on install and the caches removed before a remove, by Debian's
# own py3compile and py3clean.
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/debian/python3-vx8212/postinst
    ${CMAKE_CURRENT_LIST_DIR}/debian/python3-vx8212/prerm)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "libvx8212-1 (>= ${PROJECT_VERSION}), python3")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "Python package for the VX-8212 PC/104 analog I/O card
The module vx8212 gives Python programs and test rigs the VX-8212 card as an
object: Begin, polls of the analog inputs in volts and the two analog
outputs, which leaving a with block sets to 0 V. It calls the card library
libvx8212, and runs on the simulated card for tests without a card.")

include(CPack)
