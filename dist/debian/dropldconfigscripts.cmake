# Run by CPack after it has built the packages (CPACK_POST_BUILD_SCRIPTS). For a package that
# installs a shared library to /usr/lib, CPack writes a postinst and a postrm that call ldconfig,
# and it leaves them out only where the package brings scripts of its own. A package with any
# postrm stays half-installed ("rc") after a remove until it is purged, since dpkg keeps it to run
# that script once more. The library package needs neither script: its triggers file activates
# dpkg's ldconfig trigger, as Debian's own library packages do. So the scripts are taken out of
# the packages named in CPACK_VX_PACKAGES_WITHOUT_SCRIPTS.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(file "${deb}" NAME)
    string(REGEX REPLACE "_.*" "" package "${file}")
    if(NOT package IN_LIST CPACK_VX_PACKAGES_WITHOUT_SCRIPTS)
        continue()
    endif()
    set(tree "${deb}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND ${DPKG_DEB} --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build "${tree}" "${deb}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
