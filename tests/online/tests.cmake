# The bucket gateway against a real S3 server on loopback: with s3rver and the AWS SDK that
# scripts/setup installed from the lock file, the script makes a certificate, starts the server,
# runs the tests and a game pointed at it, and stops the server.
add_executable(storage_loopback_tests ${CMAKE_CURRENT_LIST_DIR}/s3/StorageLoopbackTest.cpp)
target_include_directories(storage_loopback_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(storage_loopback_tests PRIVATE -Wl,--whole-archive game -Wl,--no-whole-archive
                      engine GTest::gtest GTest::gtest_main nlohmann_json::nlohmann_json)
add_test(NAME online_s3_loopback
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/s3/run-loopback-tests.sh ${CMAKE_CURRENT_BINARY_DIR}/s3
                 $<TARGET_FILE:storage_loopback_tests> $<TARGET_FILE:tankmerge>)
set_tests_properties(online_s3_loopback PROPERTIES TIMEOUT 300 LABELS slow
                     ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# The game against a hostile bucket (a small loopback server of its own, and a local folder):
# huge texts, a thousand adverts, a picture declaring 30000 x 30000, stalls and silence.
add_test(NAME online_hostile_bucket
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/hostile/run-hostile-bucket.sh
                 ${CMAKE_CURRENT_BINARY_DIR}/hostile $<TARGET_FILE:tankmerge>)
# Under the sanitizers frames cost several times as much, and AddressSanitizer holds freed
# memory back (its quarantine, each thread's cache): a run that needs 28 MB peaks near 200 MB.
if(TANKMERGE_SANITIZE)
  set(hostile_slack 2500000)
  set(hostile_memory_slack 102400)
else()
  set(hostile_slack 500000)
  set(hostile_memory_slack 0)
endif()
# Alone, so the frames it times are not other tests' load.
set_tests_properties(
  online_hostile_bucket PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE LABELS slow
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;HOSTILE_FRAME_SLACK_US=${hostile_slack};HOSTILE_MEMORY_SLACK_KB=${hostile_memory_slack}")
