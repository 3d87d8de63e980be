/*
 * Runs a suspended coroutine to its next wait or its end and rethrows what its body threw to the
 * caller.
 */
#include "engine/time/Routine.h"

namespace engine {

bool Routine::Resume() {
  if (!handle_ || handle_.done()) return false;
  handle_.promise().pendingWait = -1.0f;
  handle_.resume();
  if (handle_.promise().error) {
    auto error = handle_.promise().error;
    handle_.promise().error = nullptr;
    std::rethrow_exception(error);
  }
  return !handle_.done();
}

}  // namespace engine
