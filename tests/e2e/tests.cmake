# End-to-end: the real executable under scripts.
file(GLOB E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(e2e_tests ${E2E_SOURCES})
target_include_directories(e2e_tests PRIVATE ${CMAKE_SOURCE_DIR})
# The store, to give a run the records of a player who has seen the first-time guides.
target_link_libraries(e2e_tests PRIVATE GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json engine)
target_compile_definitions(e2e_tests PRIVATE TANKMERGE_EXE="$<TARGET_FILE:tankmerge>"
                           TANKMERGE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(e2e_tests tankmerge)
tankmerge_discover_tests(e2e_tests e2e ENVIRONMENT "SDL_AUDIODRIVER=dummy"
                         FILTER "ScriptedPlay.WindowUnderXvfb*" window)
