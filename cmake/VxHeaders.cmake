# Each library publishes its own headers and nothing else. The rooms of a folder often hold more
# than one library (the setup controls hold the formats and the figures beside their own), so a
# library does not publish its source folder: its headers are linked, under their paths in its
# sources, into a folder of the build tree of its own, and that folder is what its users get on
# their include path. A library's own sources find each other's headers there too.
#
#     vx_publish_headers(target [FROM objects] [INSTALLED folder])
#
# FROM names the object library whose sources hold the headers, for a library built from its
# objects (the port library's shared and static forms); INSTALLED the include folder the
# installed library's users get in place of the build tree's.
function(vx_publish_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FROM;INSTALLED" "")
    set(owner ${target})
    if(arg_FROM)
        set(owner ${arg_FROM})
    endif()
    get_target_property(folder ${owner} VX_PUBLISHED_FOLDER)
    if(NOT folder)
        set(folder ${PROJECT_BINARY_DIR}/published/${owner})
        get_target_property(sources ${owner} SOURCES)
        get_target_property(base ${owner} SOURCE_DIR)
        # A header dropped from the sources leaves no link behind from an earlier configuration.
        file(REMOVE_RECURSE ${folder})
        file(MAKE_DIRECTORY ${folder})
        set(headers "")
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.(h|hpp)$")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${base} NORMALIZE OUTPUT_VARIABLE path)
            cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${base} OUTPUT_VARIABLE name)
            cmake_path(GET name PARENT_PATH parent)
            file(MAKE_DIRECTORY ${folder}/${parent})
            file(CREATE_LINK ${path} ${folder}/${name} SYMBOLIC)
            list(APPEND headers ${path})
        endforeach()
        set_target_properties(${owner} PROPERTIES VX_PUBLISHED_FOLDER ${folder}
                                                  VX_OWN_HEADERS "${headers}")
    endif()
    if(NOT owner STREQUAL target)
        get_target_property(headers ${owner} VX_OWN_HEADERS)
        set_target_properties(${target} PROPERTIES VX_PUBLISHED_FOLDER ${folder}
                                                   VX_OWN_HEADERS "${headers}")
    endif()
    get_target_property(type ${target} TYPE)
    set(scope PUBLIC)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
        # A shared library built from objects compiles nothing itself.
        set(scope INTERFACE)
    endif()
    if(arg_INSTALLED)
        target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${folder}>
                                   $<INSTALL_INTERFACE:${arg_INSTALLED}>)
    else()
        target_include_directories(${target} ${scope} ${folder})
    endif()
endfunction()

# What the check of published headers (scripts/check-published-headers.py) reads: for each
# library of the project's own folders, its type, the headers it owns, the include folders it
# publishes and what it links, publicly or not. Written when the build is configured, after every
# folder has added its targets.
function(vx_write_library_manifest file)
    set(text "")
    set(dirs ${PROJECT_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(NOT type MATCHES "^(STATIC|SHARED|OBJECT|MODULE|INTERFACE)_LIBRARY$")
                continue()
            endif()
            get_target_property(sources ${target} SOURCES)
            get_target_property(own ${target} VX_OWN_HEADERS)
            get_target_property(published ${target} INTERFACE_INCLUDE_DIRECTORIES)
            get_target_property(linked ${target} LINK_LIBRARIES)
            get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
            get_target_property(source ${target} SOURCE_DIR)
            string(APPEND text "target\t${target}\n" "type\t${type}\n"
                   "source-dir\t${source}\n")
            foreach(field sources own published linked interface)
                if(NOT ${field})
                    set(${field} "")
                endif()
                # Each library by the target it is, not by the name it is linked by (VX::FileIO).
                set(items "")
                foreach(item IN LISTS ${field})
                    set(wrapped "")
                    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
                        set(item ${CMAKE_MATCH_1})
                        set(wrapped LINK_ONLY)
                    endif()
                    if(TARGET ${item})
                        get_target_property(aliased ${item} ALIASED_TARGET)
                        if(aliased)
                            set(item ${aliased})
                        endif()
                    endif()
                    if(wrapped)
                        set(item "$<LINK_ONLY:${item}>")
                    endif()
                    list(APPEND items "${item}")
                endforeach()
                string(APPEND text "${field}\t${items}\n")
            endforeach()
        endforeach()
    endwhile()
    file(WRITE ${file} "${text}")
endfunction()
