# The desktop window fits the display and keeps its place between runs (a real X server).
add_test(NAME window_fits_and_keeps_its_place
         COMMAND ${CMAKE_SOURCE_DIR}/tests/window/check-window $<TARGET_FILE:tankmerge>)
# The windowed game ends within 2 s when asked to (SIGTERM, SIGINT), when its X server goes away,
# and when both happen at once, keeping its records (its own X servers, one a run).
add_test(NAME window_ends_when_asked_or_its_display_goes
         COMMAND ${CMAKE_SOURCE_DIR}/tests/window/check-ending $<TARGET_FILE:tankmerge>)
set_tests_properties(window_ends_when_asked_or_its_display_goes PROPERTIES
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 600)
set_tests_properties(window_fits_and_keeps_its_place window_ends_when_asked_or_its_display_goes
                     PROPERTIES LABELS window)
