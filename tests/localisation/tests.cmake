# The template checks use the localising tool's own rules (tools/localize). Until the top-level
# build adds that folder, it is added from here.
if(NOT TARGET localizetool_lib)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tools/localize ${CMAKE_BINARY_DIR}/tools/localize)
endif()
if(TARGET game_tests)
  target_link_libraries(game_tests PRIVATE localizetool_lib)
endif()
