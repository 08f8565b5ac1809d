// A world's delayed calls and timed sequences. A delayed call runs one of a
// component's registered operations by name after a delay of game time, once
// or repeatedly; a sequence is a coroutine of the component with waits in
// game time. Both belong to their component and die with it, and none runs at
// time scale 0. A delay of 0 or less runs on the next frame.
//
// The same request made again before time moves on (a timed call asked for in
// every frame while the game is paused) adds nothing, so no queue grows
// without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sequence.h"

namespace brawl {

class Component;
struct GameTime;

class Timers {
 public:
  // `time`: the world's clock; `alive`: whether the component of a serial is
  // still there (a call or a sequence may remove its own or another's).
  Timers(const GameTime& time, std::function<bool(std::uint64_t serial)> alive)
      : time_(time), alive_(std::move(alive)) {}
  ~Timers();
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  // `period` < 0: once. Throws std::logic_error for an operation the
  // component's type does not have.
  void schedule(Component& c, std::string_view op, double delay, double period);
  // Every call of `op` (all of them when empty).
  void cancel(const Component& c, std::string_view op);
  bool has(const Component& c, std::string_view op) const;
  // Runs the sequence at once up to its first wait.
  void startSequence(Component& c, Sequence s);
  void stopSequences(const Component& c);
  // The component is gone: its calls and sequences end.
  void forget(const Component& c);

  // The calls and sequences that are due, earliest first; ones asked for
  // while these run wait for the next frame.
  void run();
  // Frees the sequences that have ended.
  void sweep();
  std::size_t pending() const { return calls_.size() + sequences_.size(); }

 private:
  using Op = std::function<void(Component&)>;
  struct Call {
    std::uint64_t serial;
    Component* component;
    const Op* fn;
    std::string_view op;  // the registry's own key: lives as long as the program
    double due;
    double period;  // < 0: once
    std::uint64_t notBeforeFrame;
  };
  struct HeapEntry {
    double due;
    std::uint64_t id;
    bool operator>(const HeapEntry& o) const { return due != o.due ? due > o.due : id > o.id; }
  };
  // Per component, what the same-request check needs, kept beside the ids so
  // that check reads one small array.
  struct CallSummary {
    std::uint64_t id;
    const Op* fn;
    std::string_view op;  // as in its Call
    double due;
    double period;
  };
  struct RunningSequence {
    std::uint64_t serial;
    Sequence::Handle handle;
    double due;
    std::uint64_t notBeforeFrame;
    bool dead;
    bool running = false;
  };

  void pushHeap(HeapEntry e);
  void eraseCallId(std::uint64_t serial, std::uint64_t id);
  void runSequence(RunningSequence& rs);

  const GameTime& time_;
  std::function<bool(std::uint64_t)> alive_;
  // Delayed calls by id, a min-heap of due times (entries of cancelled or
  // rescheduled calls are skipped when they surface), and each component's ids.
  std::unordered_map<std::uint64_t, Call> calls_;
  std::vector<HeapEntry> callHeap_;
  std::unordered_map<std::uint64_t, std::vector<CallSummary>> callsByComponent_;
  std::list<RunningSequence> sequences_;  // stable while sequences start others
  std::uint64_t nextCallId_ = 1;
};

}  // namespace brawl
