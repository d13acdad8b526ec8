# Run by CPack once it has installed the packages' files into its staging folders, before it packs
# them (CPACK_PRE_BUILD_SCRIPTS):
# - every ELF file loses the comment sections the compiler and the linker leave in it (their
#   versions), which nothing reads, as Debian's own packages have them removed;
# - each library exports exactly the symbols its package's symbols file lists: a symbol dropped,
#   changed or added stops the packages here, so that no package is built whose symbols file
#   promises what its library does not give. A symbol added on purpose goes into that file with
#   the version that adds it.
find_program(DPKG_GENSYMBOLS dpkg-gensymbols REQUIRED)

file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND ${CPACK_VX_OBJCOPY} --remove-section=.comment
                                --remove-section=.note "${file}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()

# CPACK_VX_SYMBOLS: for each library package its component, package name, library file name and
# symbols file, separated by "|".
foreach(entry IN LISTS CPACK_VX_SYMBOLS)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 component)
    list(GET entry 1 package)
    list(GET entry 2 library)
    list(GET entry 3 symbols)
    set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component}")
    file(GLOB_RECURSE found LIST_DIRECTORIES false "${staged}/*/${library}")
    if(NOT found)
        message(FATAL_ERROR "${package}: ${library} is not in ${staged}")
    endif()
    execute_process(COMMAND ${DPKG_GENSYMBOLS} -p${package} -P${staged}
                            -v${CPACK_PACKAGE_VERSION} -e${found} -I${symbols} -c4
                            -O${CPACK_TOPLEVEL_DIRECTORY}/${package}.symbols
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${package}: the symbols of ${library} differ from ${symbols} "
                            "(- listed there, + exported by the library):\n${out}")
    endif()
endforeach()
