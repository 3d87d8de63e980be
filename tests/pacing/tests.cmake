# The campaign's pacing on the committed tables: the goals on the fast rules model, the check
# itself catching a table that breaks them, and the fast model against the real game.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(PACING_TOOLS ${CMAKE_SOURCE_DIR}/tools/pacing)
add_test(NAME pacing_goals COMMAND ${Python3_EXECUTABLE} ${PACING_TOOLS}/check.py)
# Tanks at half price end the campaign in half the time: the check must say so.
add_test(NAME pacing_goals_catch_cheap_tanks
         COMMAND sh -c "out=$(\"$0\" \"$1\" --edit TankTable.Price*0.5); rc=$?; [ $rc -eq 1 ] &&
                        printf '%s\\n' \"$out\" | grep -q 'MISSED  active: level 30'"
                 ${Python3_EXECUTABLE} ${PACING_TOOLS}/check.py)
add_test(NAME pacing_model_follows_the_game
         COMMAND ${Python3_EXECUTABLE} ${PACING_TOOLS}/pacing.py --compare 10
                 --exe $<TARGET_FILE:tankmerge>)
set_tests_properties(pacing_goals pacing_goals_catch_cheap_tanks PROPERTIES LABELS unit)
set_tests_properties(pacing_model_follows_the_game PROPERTIES LABELS slow)
