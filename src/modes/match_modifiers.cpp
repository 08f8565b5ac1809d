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
  auto& prefs = world().prefs();
  state::buttonTeam::TeamWeapons = keys::read(prefs, keys::TeamWeapons);
  state::Button3VS1::VS = keys::read(prefs, keys::VS);
}

void Team::onFrame() {
  const std::int32_t team = state::buttonTeam::TeamWeapons;
  if (team == kOn || team == kOff) state::Team::_Team = team == kOn;
  const std::int32_t vs = state::Button3VS1::VS;
  if (vs == kOn) {
    state::Team::_3V1 = true;
    state::Team::XPCoin3VS1 = state::LEVELS::Levels * kBonusPerLevel;
  } else if (vs == kOff) {
    state::Team::_3V1 = false;
    state::Team::XPCoin3VS1 = 0;
  }
}

void OneShot::onStart() {
  common::loadOneShotDamage(world().prefs());
  const std::int32_t mode = state::ButtonOneShot::OneShot;
  if (mode == kOn)
    state::OneShot::XP_CoinOneShot = state::LEVELS::Levels * kBonusPerLevel;
  else if (mode == kOff)
    state::OneShot::XP_CoinOneShot = 0;
}

void RestoringHealth::onStart() {
  state::buttonRestoringHealth::TimeRestoringHealth =
      keys::read(world().prefs(), keys::TimeRestoringHealth);
  AS = object().audio();
  const std::int32_t mode = state::buttonRestoringHealth::TimeRestoringHealth;
  if (mode == kOff) {
    common::show(world(), Time, false);
  } else if (mode == kOn) {
    common::show(world(), Time, true);
    startSequence(StartGame());
  }
}

Sequence RestoringHealth::StartGame() { return round(true); }
Sequence RestoringHealth::StartGame2() { return round(false); }

Sequence RestoringHealth::round(bool thenSecond) {
  return common::countdownRound(
      world(), Time, HealthTime, kCountFrom, "Health!", [this] { Health(); },
      [this, thenSecond] { startSequence(thenSecond ? StartGame2() : StartGame()); });
}

void RestoringHealth::Health() {
  if (AS) world().playClip(object(), Sound);
  for (const state::Combatant& c : state::kCombatants) {
    if (!c.isActive()) continue;
    *c.health += *c.healthBonus + kHeal;
    const auto s = static_cast<std::size_t>(c.slot);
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
