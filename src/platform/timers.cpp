/*
 * Keeps two kinds of timed work on the game clock: named operations called after a delay, and
 * coroutines resumed after their waits. A scheduled call lives in three places: the id map, its
 * component's summary list and a heap ordered by due time. Cancelling clears the first two and
 * leaves the heap entry behind, to be dropped when it surfaces. Running a frame fires due calls,
 * then resumes due sequences, then frees the ended ones.
 */
#include "platform/timers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/component.h"
#include "platform/game_time.h"
#include "platform/registry.h"

namespace brawl {

Timers::~Timers() {
  for (auto& rs : sequences_)
    if (rs.handle) rs.handle.destroy();
}

void Timers::pushHeap(HeapEntry e) {
  callHeap_.push_back(e);
  std::push_heap(callHeap_.begin(), callHeap_.end(), std::greater<>{});
}

void Timers::eraseCallId(std::uint64_t serial, std::uint64_t id) {
  calls_.erase(id);
  auto it = callsByComponent_.find(serial);
  if (it == callsByComponent_.end()) return;
  auto& mine = it->second;
  std::erase_if(mine, [&](const CallSummary& m) { return m.id == id; });
  if (mine.empty()) callsByComponent_.erase(it);
}

void Timers::schedule(Component& c, std::string_view op, double delay, double period) {
  const ComponentType* type = c.type();
  const Op* fn = type ? type->op(op) : nullptr;
  if (!fn)
    throw std::logic_error("no operation \"" + std::string(op) + "\" on component " +
                           std::string(c.typeName()));
  const GameTime& t = time_;
  const double due = t.time + std::max(0.0, delay);
  auto& mine = callsByComponent_[c.serial()];
  for (const auto& m : mine)
    // The same request again before time moved on (every frame while paused,
    // say) adds nothing.
    if (m.fn == fn && m.period == period && std::abs(m.due - due) < 1e-9) return;
  const std::uint64_t id = nextCallId_++;
  // The view kept is the registry's own key, not `op`, whose characters may belong to a string the
  // caller is about to drop.
  const std::string_view key = type->ops.find(op)->first;
  calls_.emplace(id, Call{c.serial(), &c, fn, key, due, period, t.frame + 1});
  mine.push_back({id, fn, key, due, period});
  pushHeap({due, id});
  // Entries of cancelled calls wait in the heap until they surface; rebuild it
  // when they pile up so cancel-and-ask-again patterns stay bounded.
  if (callHeap_.size() > 2 * calls_.size() + 256) {
    // With 10 live calls the rebuild comes once the heap passes 276 entries, and leaves one entry
    // for each live call.
    callHeap_.clear();
    for (auto& [cid, k] : calls_) callHeap_.push_back({k.due, cid});
    std::make_heap(callHeap_.begin(), callHeap_.end(), std::greater<>{});
  }
}

void Timers::cancel(const Component& c, std::string_view op) {
  auto it = callsByComponent_.find(c.serial());
  if (it == callsByComponent_.end()) return;
  auto& mine = it->second;
  std::erase_if(mine, [&](const CallSummary& m) {
    auto k = calls_.find(m.id);
    if (k == calls_.end()) return true;
    if (!op.empty() && k->second.op != op) return false;
    calls_.erase(k);
    return true;
  });
  if (mine.empty()) callsByComponent_.erase(it);
}

bool Timers::has(const Component& c, std::string_view op) const {
  auto it = callsByComponent_.find(c.serial());
  if (it == callsByComponent_.end()) return false;
  // A component's list holds exactly its live calls (both go together).
  if (op.empty()) return !it->second.empty();
  for (const auto& m : it->second)
    if (m.op == op) return true;
  return false;
}

void Timers::startSequence(Component& c, Sequence s) {
  auto h = s.release();
  if (!h) return;
  sequences_.push_back({c.serial(), h, time_.time, 0, false});
  runSequence(sequences_.back());
}

// Only marks them: a sequence may be stopping itself, and destroying a coroutine while it executes
// is undefined. The sweep frees the frames later.
void Timers::stopSequences(const Component& c) {
  for (auto& rs : sequences_)
    if (rs.serial == c.serial()) rs.dead = true;
}

void Timers::forget(const Component& c) {
  cancel(c, {});
  stopSequences(c);
}

void Timers::runSequence(RunningSequence& rs) {
  rs.handle.resume();
  if (rs.handle.done()) {
    rs.dead = true;
    return;
  }
  const GameTime& t = time_;
  auto& p = rs.handle.promise();
  rs.due = t.time + (p.nextFrame ? 0.0 : std::max(0.0, p.waitSeconds));
  // Even a wait of zero seconds lasts until the next frame, so a sequence looping on such waits
  // cannot hold up this one.
  rs.notBeforeFrame = t.frame + 1;
}

void Timers::sweep() {
  for (auto it = sequences_.begin(); it != sequences_.end();) {
    if (it->dead && !it->running) {
      it->handle.destroy();
      it = sequences_.erase(it);
    } else {
      ++it;
    }
  }
}

void Timers::run() {
  const GameTime& t = time_;
  if (t.scale <= 0.0) return;
  const double now = t.time + GameTime::kEpsilon;
  // Delayed calls, earliest first; ones asked for during this frame wait.
  std::vector<HeapEntry> held;
  while (!callHeap_.empty() && callHeap_.front().due <= now) {
    std::pop_heap(callHeap_.begin(), callHeap_.end(), std::greater<>{});
    HeapEntry e = callHeap_.back();
    callHeap_.pop_back();
    auto it = calls_.find(e.id);
    // An id alone is not enough: a repeating call keeps its id while its due time moves, so an
    // older entry is told apart by its due time.
    if (it == calls_.end() || it->second.due != e.due) continue;  // cancelled or moved
    Call& k = it->second;
    if (t.frame < k.notBeforeFrame) {
      held.push_back(e);
      continue;
    }
    // Copied out because the erase below ends the life of `k`, and the operation itself may cancel
    // or schedule calls.
    Component* c = k.component;
    const Op* fn = k.fn;
    const std::uint64_t serial = k.serial;
    if (k.period >= 0) {
      // Counts from the previous due time, so late frames cause no drift: due at 1.0 with period
      // 0.4 and run at 1.05, it is next due at 1.4, not 1.45.
      k.due += std::max(k.period, 1e-6);
      k.notBeforeFrame = t.frame + 1;
      pushHeap({k.due, e.id});
      for (auto& m : callsByComponent_[serial])
        if (m.id == e.id) m.due = k.due;
    } else {
      eraseCallId(serial, e.id);
    }
    if (alive_(serial)) (*fn)(*c);
  }
  // Put back only after the loop; pushed inside it, they would surface again at once and the loop
  // would not end.
  for (auto& e : held) pushHeap(e);
  // Sequences; ones started while these run wait for the next frame.
  for (auto& rs : sequences_) {
    if (rs.dead || rs.due > now || t.frame < rs.notBeforeFrame) continue;
    if (!alive_(rs.serial)) {
      rs.dead = true;
      continue;
    }
    // Keeps a sweep reached from inside the sequence, such as by an immediate scene change, from
    // destroying the coroutine being resumed.
    rs.running = true;
    runSequence(rs);
    rs.running = false;
  }
  sweep();
}

}  // namespace brawl
