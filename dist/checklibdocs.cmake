# Checks that the card library's manual page describes the library as it is: it names every call
# and every error code the C header declares and every environment variable the port library
# reads, and man formats it without a warning.
# Run with -DHEADER=<vx8212.h> -DPORTS=<the port library's portbackend.h> -DMANPAGE=<page source>.

file(READ ${HEADER} header)
file(READ ${PORTS} ports)
file(READ ${MANPAGE} page)
string(REPLACE "\\" "" page "${page}") # vx8212\-adsample is vx8212-adsample

string(REGEX MATCHALL "VX8212_API[^;(]*[ *]vx8212_[a-z_]+\\(" declarations "${header}")
set(names)
foreach(declaration IN LISTS declarations)
    string(REGEX MATCH "vx8212_[a-z_]+" name "${declaration}")
    list(APPEND names ${name})
endforeach()
string(REGEX MATCHALL "VX8212_E_[A-Z_]+" errors "${header}")
string(REGEX MATCHALL "\"DALVEX32_[A-Z_]+\"" variables "${ports}")
string(REPLACE "\"" "" variables "${variables}")
list(REMOVE_DUPLICATES errors)
if(NOT names OR NOT errors OR NOT variables)
    message(FATAL_ERROR "no calls, errors or variables found in ${HEADER} and ${PORTS}")
endif()

set(missing)
foreach(name IN LISTS names)
    # In the synopsis and described: named at least twice.
    string(REGEX MATCHALL "${name}[ (]" uses "${page}")
    list(LENGTH uses count)
    if(count LESS 2)
        list(APPEND missing ${name})
    endif()
endforeach()
foreach(word IN LISTS errors variables)
    string(FIND "${page}" "${word}" at)
    if(at EQUAL -1)
        list(APPEND missing ${word})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "${MANPAGE} does not describe ${missing}")
endif()

find_program(MAN man)
if(MAN)
    set(ENV{LC_ALL} C.UTF-8)
    set(ENV{MANWIDTH} 80)
    execute_process(COMMAND ${MAN} --warnings -E UTF-8 -l ${MANPAGE}
                    OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR warnings)
        message(FATAL_ERROR "man --warnings ${MANPAGE}: ${status} ${warnings}")
    endif()
endif()
list(LENGTH names calls)
message(STATUS "${MANPAGE} describes all ${calls} calls, ${errors} and ${variables}")
