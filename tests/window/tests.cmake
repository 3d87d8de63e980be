# The desktop window fits the display and keeps its place between runs (a real X server).
add_test(NAME window_fits_and_keeps_its_place
         COMMAND ${CMAKE_SOURCE_DIR}/tests/window/check-window $<TARGET_FILE:tankmerge>)
set_tests_properties(window_fits_and_keeps_its_place PROPERTIES LABELS window)
