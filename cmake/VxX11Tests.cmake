# Window tests that also run on a real window system: each test program named in TESTS (already
# added by vx_add_tests) runs a second time as x11_<name> on a virtual X display of its own under
# the openbox window manager, where activation, window frames and the pointer behave as on a
# desktop.
function(vx_add_x11_tests)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TESTS")
    foreach(name IN LISTS arg_TESTS)
        add_test(NAME x11_${name}
                 COMMAND ${PROJECT_SOURCE_DIR}/scripts/xvfb-openbox.sh $<TARGET_FILE:${name}>)
        vx_test_config_home(config x11_${name})
        set_tests_properties(x11_${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${config}")
    endforeach()
endfunction()
