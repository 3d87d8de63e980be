# scripts/play then scripts/test, configured in a throw-away copy: every stage finds its tests.
add_test(NAME scripts_find_tests_after_a_play
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-scripts-find-tests ${CMAKE_SOURCE_DIR})
set_tests_properties(scripts_find_tests_after_a_play PROPERTIES LABELS slow TIMEOUT 600)
# Every test carries one of the labels that README names.
add_test(NAME tests_carry_a_label
         COMMAND sh -c "ctest --test-dir \"$0\" -N -LE '^(unit|e2e|window|slow)$' | grep -qx 'Total Tests: 0'"
                 ${CMAKE_BINARY_DIR})
set_tests_properties(tests_carry_a_label PROPERTIES LABELS unit)
