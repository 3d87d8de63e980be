# An installed copy runs from any folder and finds its assets beside itself.
add_test(NAME install_runs_from_anywhere
         COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check-install ${CMAKE_BINARY_DIR})
