#pragma once
// Routines: functions that wait for game seconds, written as C++ coroutines.
//
//   engine::Routine CountDown(Handle<FightUI> self) {
//     for (int i = 3; i > 0; --i) { co_await engine::WaitForSeconds(1.0f); ... }
//   }
//   behaviour->StartRoutine(CountDown(Self()));
//
// A routine runs until its first wait at once, then resumes from the delayed-call queue; it is
// dropped (its frame destroyed) when its owner is destroyed.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's C++ library (emscripten's, of LLVM 14) has them under their older name.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <exception>
#include <memory>

namespace engine {

class Routine {
 public:
  struct promise_type {
    float pendingWait = -1.0f;  // seconds asked for by the last co_await, -1 when done
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::exception_ptr error;
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = o.handle_;
      o.handle_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Resumes until the next wait; true while the routine is not finished.
  bool Resume();
  // Seconds of the wait the routine is suspended in.
  float PendingWait() const { return handle_ ? handle_.promise().pendingWait : -1.0f; }
  bool Done() const { return !handle_ || handle_.done(); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  HandleType handle_;
};

// co_await WaitForSeconds(s): resume after s seconds of game time (0: the next frame).
struct WaitForSeconds {
  // Spelled out, so WaitForSeconds(1.0f) builds with compilers that do not yet make an aggregate
  // from parentheses.
  constexpr explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().pendingWait = seconds;
  }
  void await_resume() const noexcept {}
};

}  // namespace engine
