/*
 * Runs the reward chain from a shared state number and one stored start time per step. Each frame
 * a step compares its own state with the chain: the current one shows its countdown until the wait
 * is over, then enables its claim button and opens its panel. A claim restarts a wait and moves
 * the chain, and the first step stores that number and locks the buttons of the other steps.
 */
#include "progression/daily_reward.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/scene_refs.h"
#include "progression/economy.h"
#include "progression/widgets.h"
#include "state/shared.h"

namespace brawl {

namespace daily {

// With a wait of 5000 ms and 30,000,000 ticks elapsed, 3000 ms have passed and 2.0 s remain. The
// integer division drops any part of a millisecond.
float remaining(std::uint64_t now, std::uint64_t start, float msTowait) {
  const std::uint64_t elapsedMs = (now - start) / kTicksPerMs;
  const auto elapsed = static_cast<float>(static_cast<double>(elapsedMs));
  return (msTowait - elapsed) / 1000.0f;
}

// 3725.4 s gives h = 1, leaving 125.4 s, so m = 2 and the last 5.4 s round to 5: "1h 02m 05s".
std::string countdown(float remaining) {
  // A wait no scene would set (beyond a few hundred million years) stays in range.
  const float left = std::min(remaining, 1.0e16f);
  const std::int64_t h = static_cast<std::int64_t>(left) / 3600;
  const float rest = left - static_cast<float>(h) * 3600.0f;
  const std::int64_t m = static_cast<std::int64_t>(rest) / 60;
  const long s = std::lround(std::fmod(rest, 60.0f));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lldh %02lldm %02lds", static_cast<long long>(h),
                static_cast<long long>(m), s);
  return buf;
}

std::optional<std::uint64_t> parseTicks(std::string_view text) {
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be the number: "120" is read, while "120x" stops early and a value beyond
  // 64 bits reports an error, so both give none.
  if (text.empty() || ec != std::errc{} || at != end) return std::nullopt;
  return value;
}

}  // namespace daily

namespace {

std::uint64_t nowTicks(World& w) { return static_cast<std::uint64_t>(w.clock().now()); }

void setInteractable(World& w, ObjectRef button, bool on) {
  if (Widget* b = ui::widgetOf(w, button)) b->interactable = on;
}

}  // namespace

float DailyRewardStep::remaining() {
  return daily::remaining(nowTicks(world()), lastDaliyOpen_, msTowait);
}

bool DailyRewardStep::ISClimeReady() {
  if (!daily::ready(remaining())) return false;
  common::setText(world(), ClimeTimer, daily::kReady);
  return true;
}

void DailyRewardStep::onStart() {
  World& w = world();
  auto& prefs = w.prefs();
  // An unreadable start time leaves 0, so the step is ready as soon as the
  // chain reaches it; the first step then keeps its chain state in memory.
  auto start = daily::parseTicks(keys::read(prefs, row_.startKey));
  if (!start) return;
  lastDaliyOpen_ = *start;
  // Loaded before the first frame, because onFrame writes the shared value back to the same key.
  if (row_.drivesChain) state::DailyReward::buttonfalse = keys::read(prefs, keys::buttonfalses);
  setInteractable(w, buttonClime, false);
  // The result is not needed here: this call just shows the ready text early, and onFrame enables
  // the button.
  ISClimeReady();
}

void DailyRewardStep::onFrame() {
  World& w = world();
  const std::int32_t chain = state::DailyReward::buttonfalse;
  // Any step's claim changes just the shared value, so the first step stores it every frame.
  if (row_.drivesChain) keys::write(w.prefs(), keys::buttonfalses, chain);
  Widget* claim = ui::widgetOf(w, buttonClime);
  // A usable button also marks the claim as already offered, so the panel is opened once and the
  // ready text is not overwritten by a countdown.
  if (claim && !claim->interactable && chain == row_.state) {
    if (ISClimeReady()) {
      claim->interactable = true;
      common::show(w, panel, true);
      return;
    }
    common::setText(w, ClimeTimer, daily::countdown(remaining()));
  }
  if (row_.writesRewardedIn(chain)) common::setText(w, Rewarded, row_.rewarded);
  if (!row_.drivesChain) return;
  // ClimeClick2 moves the shared state to 1, but the local copy is still 0, so this frame locks
  // every button.
  if (chain == kChainNotStarted) {
    ClimeClick2();
    lockAllBut(std::nullopt);
  } else if (chain >= 1 && chain <= kDailySteps) {
    // States count from 1 and buttons from 0: state 3 keeps buttons[2].
    lockAllBut(static_cast<std::size_t>(chain - 1));
  }
}

// Memory and prefs get the same tick count, so the wait carries on after a reload. Locking the
// button lets onFrame count down again once this step is current.
void DailyRewardStep::restartNow() {
  World& w = world();
  lastDaliyOpen_ = nowTicks(w);
  keys::write(w.prefs(), row_.startKey, std::to_string(lastDaliyOpen_));
  setInteractable(w, buttonClime, false);
}

void DailyRewardStep::ClimeClick() {
  restartNow();
  // The sum is made in 64 bits and held to the 32-bit range: 2,147,480,000 coins plus 10,000 ends
  // at 2,147,483,647.
  state::CoinLevels::Coin =
      economy::clamp32(std::int64_t{state::CoinLevels::Coin} + std::int64_t{row_.coins});
  state::DailyReward::buttonfalse = row_.state;
  common::show(world(), panel, false);
}

// Pays nothing: it starts the first step's wait and makes that step current.
void DailyRewardStep::ClimeClick2() {
  restartNow();
  state::DailyReward::buttonfalse = kDailyRewardRows[0].state;
}

void DailyRewardStep::buttons_() { lockAllBut(std::nullopt); }

// An empty `kept` equals no index, so every button is locked. The kept button is left untouched
// rather than enabled, and entries past the fifth are ignored.
void DailyRewardStep::lockAllBut(std::optional<std::size_t> kept) {
  const std::size_t n = std::min<std::size_t>(buttons.size(), kDailySteps);
  for (std::size_t i = 0; i < n; ++i)
    if (i != kept) setInteractable(world(), buttons[i], false);
}

void DailyRewardPanel::Panel() { common::show(world(), panel, true); }
void DailyRewardPanel::Panel_() { common::show(world(), panel, false); }
void DailyRewardPanel::buttonailyReward() { common::show(world(), DailyRweard, true); }
void DailyRewardPanel::buttonMission() { common::show(world(), DailyRweard, false); }

void registerDailyRewards(ComponentRegistry& r) {
  // The lambda is generic over the class made for each row, so `type` is a dependent name and its
  // member templates need `.template`.
  common::registerRows<DailyRewardStep, kDailyRewardRows>(
      r, [](auto type, const DailyRewardRow& row) {
        type.template field<float>("msTowait", &DailyRewardStep::msTowait)
            .template field<ObjectRef>("ClimeTimer", &DailyRewardStep::ClimeTimer)
            .template field<ObjectRef>("buttonClime", &DailyRewardStep::buttonClime)
            .template field<std::vector<ObjectRef>>("buttons", &DailyRewardStep::buttons)
            .template field<ObjectRef>("Rewarded", &DailyRewardStep::Rewarded)
            .template field<ObjectRef>("panel", &DailyRewardStep::panel)
            .op("ClimeClick", &DailyRewardStep::ClimeClick)
            .op("buttons_", &DailyRewardStep::buttons_);
        // Only the row that drives the chain offers the operation that starts it.
        if (row.drivesChain) type.op("ClimeClick2", &DailyRewardStep::ClimeClick2);
      });
  r.add<DailyRewardPanel>("DailyRewardPanel")
      .field("panel", &DailyRewardPanel::panel)
      .field("DailyRweard", &DailyRewardPanel::DailyRweard)
      .op("Panel", &DailyRewardPanel::Panel)
      .op("Panel_", &DailyRewardPanel::Panel_)
      .op("buttonailyReward", &DailyRewardPanel::buttonailyReward)
      .op("buttonMission", &DailyRewardPanel::buttonMission);
}

}  // namespace brawl
