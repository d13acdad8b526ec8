# Read by cpack before it builds a package (CPACK_PROJECT_CONFIG_FILE): a Debian package must
# name its maintainer, and the build names none unless the packager configures one.
if(CPACK_PACKAGE_CONTACT STREQUAL "")
    message(FATAL_ERROR "The packages need a maintainer, the person or team that builds them: "
                        "configure with -DVX_PACKAGE_MAINTAINER=\"Name <address>\", or give "
                        "scripts/package.sh DEBFULLNAME and DEBEMAIL.")
endif()
