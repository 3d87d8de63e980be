# Every C++ source follows the repo's .clang-format.
add_test(NAME clang_format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format)
