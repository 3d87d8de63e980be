# The libraries that are loaded only when the game first needs them are not loaded at start.
add_test(NAME start_loads_no_late_library
         COMMAND ${CMAKE_SOURCE_DIR}/tests/startup/check-start-libraries $<TARGET_FILE:tankmerge>)
set_tests_properties(start_loads_no_late_library PROPERTIES LABELS e2e)
