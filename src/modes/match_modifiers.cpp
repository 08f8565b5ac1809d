/*
 * Turns stored mode values into shared flags and payout bonuses, and runs the healing rounds. Team
 * loads its two values at the start and derives its flags from them every frame, while OneShot
 * sets its bonus once. RestoringHealth chains countdowns, giving each round one callback that
 * heals and another that starts the next round.
 */
#include "modes/match_modifiers.h"

#include <cstddef>
#include <string>
#include <utility>

#include "common/countdown.h"
#include "common/modes.h"
#include "common/scene_refs.h"
#include "state/combatants.h"

namespace brawl::modes {

void Team::onStart() {
  state::kModeTeam.load(world().prefs());
  state::kModeThreeVsOne.load(world().prefs());
}

void Team::onFrame() {
  const state::ModeValue& team = state::kModeTeam;
  // A value that is neither on nor off leaves the flag as it was; the three-against-one block
  // below treats its own value the same way.
  if (team.isOn(*team.value) || team.isOff(*team.value))
    state::Team::_Team = team.isOn(*team.value);
  const state::ModeValue& vs = state::kModeThreeVsOne;
  if (vs.isOn(*vs.value)) {
    state::Team::_3V1 = true;
    // At level 2 this gives 2 * 550 = 1100.
    state::Team::XPCoin3VS1 = state::LEVELS::Levels * kBonusPerLevel;
  } else if (vs.isOff(*vs.value)) {
    state::Team::_3V1 = false;
    state::Team::XPCoin3VS1 = 0;
  }
}

void OneShot::onStart() {
  common::loadOneShotDamage(world().prefs());
  const state::ModeValue& mode = state::kModeOneShot;
  if (mode.isOn(*mode.value))
    state::OneShot::XP_CoinOneShot = state::LEVELS::Levels * kBonusPerLevel;
  else if (mode.isOff(*mode.value))
    state::OneShot::XP_CoinOneShot = 0;
}

void RestoringHealth::onStart() {
  const state::ModeValue& mode = state::kModeRestoringHealth;
  const std::int32_t value = mode.load(world().prefs());
  AS = object().audio();
  // With any other value the countdown's visibility is left alone and no round starts.
  if (mode.isOff(value)) {
    common::show(world(), Time, false);
  } else if (mode.isOn(value)) {
    common::show(world(), Time, true);
    startSequence(StartGame());
  }
}

Sequence RestoringHealth::StartGame() { return round(true); }
Sequence RestoringHealth::StartGame2() { return round(false); }

Sequence RestoringHealth::round(bool thenSecond) {
  // The flag picks the successor: round(true) leads to StartGame2, which is round(false) and leads
  // back to StartGame. The callbacks capture this, so the component must still exist when they
  // run.
  return common::countdownRound(
      world(), Time, HealthTime, kCountFrom, "Health!", [this] { Health(); },
      [this, thenSecond] { startSequence(thenSecond ? StartGame2() : StartGame()); });
}

void RestoringHealth::Health() {
  if (AS) world().playClip(object(), Sound);
  // A fighter at 50 health with a bonus of 5 goes to 50 + 5 + 10 = 65.
  for (const state::Combatant& c : state::kCombatants) {
    if (!c.isActive()) continue;
    *c.health += *c.healthBonus + kHeal;
    const auto s = static_cast<std::size_t>(c.slot);
    // The heal is already applied here, so a slot missing from either list loses only its effect.
    if (s >= TeamEffect.size() || s >= HealEffect.size()) continue;
    if (const GameObject* anchor = world().get(TeamEffect[s]))
      common::spawnEffect(world(), HealEffect[s], anchor->position());
  }
}

namespace {

template <int Row>
void registerModeKey(ComponentRegistry& r) {
  r.add<ModeKey<Row>>(std::string(ModeKey<Row>::kRow.className));
}

}  // namespace

void registerModifiers(ComponentRegistry& r) {
  r.add<Team>("Team");
  // The table's size sets how many rows are registered, so a row added to kModeKeyRows needs no
  // change here.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (registerModeKey<static_cast<int>(I)>(r), ...);
  }
  (std::make_index_sequence<kModeKeyRows.size()>{});
  r.add<OneShot>("OneShot");
  r.add<RestoringHealth>("RestoringHealth")
      .field("Time", &RestoringHealth::Time)
      .field("HealthTime", &RestoringHealth::HealthTime)
      .field("Sound", &RestoringHealth::Sound)
      .field("TeamEffect", &RestoringHealth::TeamEffect)
      .field("HealEffect", &RestoringHealth::HealEffect)
      .op("Health", &RestoringHealth::Health);
}

}  // namespace brawl::modes
