# The game's includes run one way (scripts/check-includes says the order).
add_test(NAME include_direction COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-includes ${CMAKE_SOURCE_DIR})
# The check itself finds each kind of wrong include in a small tree made to hold them.
add_test(NAME include_direction_finds_faults
         COMMAND sh -c "out=$(\"$0\" \"$1\" 2>/dev/null); rc=$?; [ $rc -eq 1 ] && printf '%s\\n' \"$out\" | diff -u \"$1/expected.txt\" -"
                 ${CMAKE_SOURCE_DIR}/scripts/check-includes ${CMAKE_SOURCE_DIR}/tests/data/includes)
set_tests_properties(include_direction include_direction_finds_faults PROPERTIES LABELS unit)
