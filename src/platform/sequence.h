// Timed sequences: C++20 coroutines owned by a component, run on game time.
//
//   Sequence Countdown() { co_await wait(1.0f); ... }
//   startSequence(Countdown());
//
// A sequence runs at once up to its first wait, then resumes in the frame at
// which game time has passed the wait (never in the frame that asked). It dies
// with its component or when stopped.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace brawl {

class Sequence {
 public:
  struct promise_type {
    double waitSeconds = 0.0;  // set by the awaiter, read by the scheduler
    bool nextFrame = false;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

// co_await wait(s): resume once `s` seconds of game time have passed.
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().waitSeconds = seconds;
    h.promise().nextFrame = false;
  }
  void await_resume() const noexcept {}
};
inline Wait wait(double seconds) { return Wait{seconds}; }

// co_await nextFrame(): resume in the next frame that runs timers.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    h.promise().waitSeconds = 0.0;
    h.promise().nextFrame = true;
  }
  void await_resume() const noexcept {}
};
inline NextFrame nextFrame() { return {}; }

}  // namespace brawl
