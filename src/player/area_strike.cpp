/*
 * Turns a circle test into damage in two steps: DamageRPG marks the slots whose fighters the
 * circle overlaps, and land, run every frame, subtracts health and clears the mark. Melee samples
 * when the shared DamagePlayer request is up, Blast once in onStart. kRow settles these
 * differences at compile time.
 */
#include "player/area_strike.h"

namespace brawl {

namespace {
constexpr std::int32_t kOneShotOn = 1;
constexpr std::int32_t kOneShotOff = 0;
constexpr std::int32_t kOneShotExtraDamage = 50;
}  // namespace

template <PlayerStrikeKind Kind>
void PlayerStrike<Kind>::onStart() {
  AS = object().audio();
  auto& prefs = world().prefs();
  *kRow.bonus = keys::read(prefs, kRow.bonusKey);
  if constexpr (kRow.fixedRadius > 0.0f) Dis = kRow.fixedRadius;
  if constexpr (kRow.oneShotExtra) {
    state::ButtonOneShot::OneShot = keys::read(prefs, keys::OneShot);
    // A stored value other than 1 or 0 leaves DamageOneShot as it was.
    if (state::ButtonOneShot::OneShot == kOneShotOn)
      state::OneShot::DamageOneShot = kOneShotExtraDamage;
    else if (state::ButtonOneShot::OneShot == kOneShotOff)
      state::OneShot::DamageOneShot = 0;
    Damage += static_cast<float>(state::OneShot::DamageOneShot);
  }
  if constexpr (!kRow.samplesOnRequest) DamageRPG();
}

template <PlayerStrikeKind Kind>
void PlayerStrike<Kind>::onFrame() {
  if constexpr (kRow.samplesOnRequest) {
    if (state::DamageAttackMelee::DamagePlayer) {
      // Lowered before the test, so one request gives one sample.
      state::DamageAttackMelee::DamagePlayer = false;
      DamageRPG();
    }
  }
  land();
}

template <PlayerStrikeKind Kind>
void PlayerStrike<Kind>::DamageRPG() {
  const GameObject* point = world().get(Point);
  if (!point) return;
  const std::array<int, player::kCombatants> masks{Player, Player2, Player3, Player4};
  for (int i = 0; i < player::kCombatants; ++i) {
    const auto bits = static_cast<std::uint32_t>(masks[i]);
    // Overwrites the old mark: a hit still waiting is dropped if the fighter is outside the circle
    // at the next test.
    IsDamage[i] = !world().physics().overlapCircle(point->position(), Dis, bits).empty();
  }
}

template <PlayerStrikeKind Kind>
void PlayerStrike<Kind>::land() {
  for (int i = 0; i < player::kCombatants; ++i) {
    if (!IsDamage[i] || !player::combatantActive(i)) continue;
    // Slot 1 fights beside the player in team mode: the hit waits.
    if (i == 1 && player::teamMode()) continue;
    // With Damage 10 and a bonus of 5, health 12 becomes -3; nothing clamps it here.
    player::combatantHealth(i) -= Damage + *kRow.bonus;
    IsDamage[i] = false;
    if (kRow.soundAtHit && AS) world().playClip(object(), Sound);
  }
}

template class PlayerStrike<PlayerStrikeKind::Melee>;
template class PlayerStrike<PlayerStrikeKind::Blast>;

}  // namespace brawl
