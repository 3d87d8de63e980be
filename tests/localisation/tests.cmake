# The template checks use the localising tool's own rules (tools/localize).
target_link_libraries(game_tests PRIVATE localizetool_lib)
