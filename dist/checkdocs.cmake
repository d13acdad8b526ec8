# Checks that a program's documents describe the program as it is: its manual page names every
# option its --help lists, and its metainfo makes none of the claims of the first releases that
# stopped being true (that it saves nothing).
# Run with -DPROGRAM=<built program> -DMANPAGE=<page source> -DMETAINFO=<configured metainfo>.

set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
file(READ ${MANPAGE} page)
string(REPLACE "\\" "" page "${page}") # \-\-open is --open
string(REGEX MATCHALL "  --[a-z][a-z-]*" options "${help}")
# A help text with no option in it leaves nothing to compare: the program printed something else.
if(NOT options)
    message(FATAL_ERROR "${PROGRAM} --help lists no option to compare with ${MANPAGE}:\n${help}")
endif()
set(missing)
foreach(option IN LISTS options)
    string(STRIP "${option}" option)
    # Qt's own option, the same in every program.
    if(option STREQUAL "--help-all")
        continue()
    endif()
    string(FIND "${page}" "${option}" at)
    if(at EQUAL -1)
        list(APPEND missing ${option})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "${MANPAGE} does not describe ${missing}")
endif()

file(READ ${METAINFO} metainfo)
string(TOLOWER "${metainfo}" metainfo)
string(REGEX REPLACE "[ \t\r\n]+" " " metainfo "${metainfo}")
foreach(claim "saves nothing" "nothing is saved" "stores nothing" "writes nothing")
    string(FIND "${metainfo}" "${claim}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${METAINFO} says the program ${claim}")
    endif()
endforeach()
message(STATUS "${MANPAGE} names all ${options}; ${METAINFO} claims nothing stale")
