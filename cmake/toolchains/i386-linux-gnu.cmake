# Builds for Debian's i386 architecture on an amd64 Debian machine, with Debian's own cross
# compiler (crossbuild-essential-i386) and the i386 libraries installed beside the amd64 ones
# (multiarch: dpkg --add-architecture i386; scripts/install-deps.sh --i386 installs them).
# Qt's code generators (moc, uic, rcc) are the machine's own amd64 programs.
#
#     cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i386-linux-gnu.cmake
#
# The machine runs the i386 programs natively, so the tests run in the build tree as they do in
# an amd64 one.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
# A cross compiler's program names mean that CMake takes the matching binutils too (objcopy,
# strip, readelf) from the same prefix.

# Libraries, headers and CMake packages are found in the i386 multiarch folders
# (/usr/lib/i386-linux-gnu, /usr/include/i386-linux-gnu), where the library architecture above
# and the compiler look; the programs run at build time (Python for the checks, Qt's code
# generators) are the machine's own.

# Qt's code generators come from the machine's Qt of the same version (the amd64
# qt6-base-dev-tools), whose CMake files are in the amd64 folder.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config reads the i386 .pc files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(PKG_CONFIG_EXECUTABLE i686-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for i386")
