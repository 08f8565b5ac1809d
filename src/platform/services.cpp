/*
 * Runs input, the clock, adverts and analytics as in-memory state that moves on when outside code
 * calls in. Button presses last until endFrame(), and the clock adds start, shifts and elapsed
 * time without wrapping. Advert failures and dependency answers wait in queues for the next
 * update(), so show() and checkDependencies() never call back into their caller. Analytics events
 * become JSON lines for the recorded list and the sink.
 */
#include "platform/services.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/bounds.h"

namespace brawl {

// ---- Input
float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}
bool Input::pressed(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.pressed;
}
bool Input::held(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held;
}
void Input::setAxis(std::string_view name, float value) {
  axes_[std::string(name)] = std::clamp(value, -1.0f, 1.0f);
}
void Input::press(std::string_view name) {
  auto& b = buttons_[std::string(name)];
  // A repeated press while the button is held is not a new one; release() leaves pressed set, so a
  // tap within one frame still counts.
  if (!b.held) b.pressed = true;
  b.held = true;
}
void Input::release(std::string_view name) {
  auto it = buttons_.find(name);
  if (it != buttons_.end()) it->second.held = false;
}
void Input::endFrame() {
  for (auto& [name, b] : buttons_) b.pressed = false;
}

// ---- WallClock
std::int64_t WallClock::realNowTicks() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Ticks from 0001-01-01 to 1970-01-01.
  constexpr std::int64_t kEpochTicks = 621'355'968'000'000'000LL;
  auto sinceEpoch = duration_cast<microseconds>(now.time_since_epoch()).count();
  // Microseconds times 10 are 100-ns ticks: a zone one hour ahead adds 3,600 x 1,000,000 x 10 =
  // 36,000,000,000.
  return kEpochTicks + (sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * 1'000'000) * 10;
}

void WallClock::advance(double seconds) {
  if (seconds <= 0) return;
  carry_ += seconds * static_cast<double>(kTicksPerSecond);
  // A frame of 1/60 s is 166,666.67 ticks; what the whole number leaves over stays in carry_ for
  // the next call, so short frames add up correctly.
  auto whole = bounds::clampedTo<std::int64_t>(carry_);
  elapsedTicks_ = bounds::addSaturated(elapsedTicks_, whole);
  carry_ -= static_cast<double>(whole);
}

// Shifts add up in scripts and saved clocks alike: at the ends of the 64-bit
// range the clock stops rather than wrapping.
void WallClock::shift(double seconds) {
  offset_ = bounds::addSaturated(
      offset_, bounds::clampedTo<std::int64_t>(seconds * static_cast<double>(kTicksPerSecond)));
}

std::int64_t WallClock::now() const {
  return bounds::addSaturated(bounds::addSaturated(start_, offset_), elapsedTicks_);
}

// ---- Adverts
const char* adResultName(AdResult r) {
  switch (r) {
    case AdResult::Failed:
      return "Failed";
    case AdResult::Skipped:
      return "Skipped";
    case AdResult::Finished:
      return "Finished";
  }
  return "?";
}

void Adverts::initialize(std::string_view gameId) {
  initialized_ = true;
  gameId_ = std::string(gameId);
}

void Adverts::show(std::string_view placement, Handler handler) {
  if (!initialized_ || (scripted_ == AdResult::Failed && !showing_)) {
    // Reported on a later frame, as a real service would.
    if (handler) pendingFailures_.emplace_back(std::move(handler), AdResult::Failed);
    return;
  }
  // The running advert keeps its own handler; the handler of this second request is dropped
  // without being called.
  if (showing_) return;
  showing_ = std::string(placement);
  handler_ = std::move(handler);
  elapsed_ = 0.0;
  shown.push_back({*showing_, frame_});
}

void Adverts::update(double unscaledSeconds, std::uint64_t frame) {
  frame_ = frame;
  // Taken out before the calls, because a handler may call show() again: a new failure then waits
  // for the next update instead of changing the list being walked.
  auto failures = std::move(pendingFailures_);
  pendingFailures_.clear();
  for (auto& [h, r] : failures) h(r);
  if (!showing_) return;
  elapsed_ += unscaledSeconds;
  // Summed frame times can end a hair under the duration; without the tolerance the advert would
  // stay up one frame more.
  if (elapsed_ + 1e-9 >= duration_) finish(scripted_);
}

void Adverts::closeEarly() {
  if (!showing_) return;
  finish(*showing_ == "rewardedVideo" ? AdResult::Skipped : AdResult::Finished);
}

std::optional<std::string> Adverts::showingPlacement() const { return showing_; }

void Adverts::finish(AdResult r) {
  // The advert is cleared away before its handler runs, so the handler can show() the next one;
  // called first, it would still find this one showing.
  auto h = std::move(handler_);
  handler_ = {};
  showing_.reset();
  elapsed_ = 0.0;
  if (h) h(r);
}

// ---- Analytics
namespace {

constexpr std::size_t kRecordedLimit = 256;

// Local wall-clock ticks as "YYYY-MM-DDTHH:MM:SS".
std::string localTime(std::int64_t ticks) {
  using namespace std::chrono;
  constexpr std::int64_t kEpochTicks = 621'355'968'000'000'000LL;
  // Years 1 to 9999: the calendar's arithmetic is not made for the 64-bit ends.
  constexpr std::int64_t kSpan = 315'537'897'599LL;  // seconds from 0001-01-01 to 9999-12-31
  std::int64_t secs = std::clamp<std::int64_t>(
      bounds::subSaturated(ticks, kEpochTicks) / WallClock::kTicksPerSecond,
      -kEpochTicks / WallClock::kTicksPerSecond, kSpan - kEpochTicks / WallClock::kTicksPerSecond);
  // Rounds down, not towards zero, so times before 1970 keep a positive time of day: -1 s is
  // 1969-12-31 at 23:59:59.
  auto day = floor<days>(sys_seconds{seconds{secs}});
  year_month_day date{day};
  hh_mm_ss clock{sys_seconds{seconds{secs}} - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long long>(clock.hours().count()),
                static_cast<long long>(clock.minutes().count()),
                static_cast<long long>(clock.seconds().count()));
  return buf;
}

}  // namespace

void Analytics::checkDependencies(std::function<void(bool)> done) {
  pending_.push_back(std::move(done));
}

void Analytics::setCollectionEnabled(bool on) {
  if (on == collecting_) return;
  collecting_ = on;
  if (on) logEvent("session_start");
}

void Analytics::logEvent(std::string_view event, const Params& params) {
  if (!collecting_) return;
  nlohmann::json line = nlohmann::json::object();
  for (auto& [k, v] : params) std::visit([&, &k = k](auto& x) { line[k] = x; }, v);
  // Written after the parameters, so a parameter named "event" is overwritten, as is "time" when a
  // clock is set.
  line["event"] = std::string(event);
  if (now_) line["time"] = localTime(now_());
  std::string text = line.dump();
  // At 256 lines the oldest 128 go at once and the new line makes 129, so the list is not shifted
  // for every event.
  if (recorded_.size() >= kRecordedLimit)
    recorded_.erase(recorded_.begin(), recorded_.begin() + kRecordedLimit / 2);
  recorded_.push_back(text);
  if (sink_) sink_(text);
}

void Analytics::update() {
  // A check requested from inside one of these handlers goes into the emptied list and is answered
  // by the next update.
  auto ready = std::move(pending_);
  pending_.clear();
  for (auto& f : ready) f(true);
}

}  // namespace brawl
