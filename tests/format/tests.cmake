# Every C++ source follows the repo's .clang-format.
add_test(NAME clang_format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format)
add_test(NAME clang_format_finds_faults
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-format-finds-faults
                 ${CMAKE_SOURCE_DIR}/scripts/check-format ${CMAKE_SOURCE_DIR})
set_tests_properties(clang_format clang_format_finds_faults PROPERTIES LABELS unit)
