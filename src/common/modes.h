// The match-mode values the fighting behaviours apply themselves when they
// start: the one-shot mode's extra damage and its one-hit health.
#pragma once

#include <cstdint>
#include <optional>

namespace brawl {
class Prefs;
}

namespace brawl::common {

// Any "OneShot" value other than on or off (state/modes.h) changes nothing.
inline constexpr std::int32_t kOneShotExtraDamage = 50;
inline constexpr float kOneShotHealth = 0.1f;  // any hit kills

// Reads "OneShot" into ButtonOneShot.OneShot.
void loadOneShot(const Prefs& prefs);
// The same, and sets OneShot.DamageOneShot from it.
void loadOneShotDamage(const Prefs& prefs);
// The maximum health in the current one-shot mode: one hit's worth when it is
// on, base + bonus when off, nothing for any other value.
std::optional<float> maxHealthInMode(float base, float bonus);
// The mode's damage factor, DamageHard + DamageOneShot (1 normal, 2 hard, +50
// one-shot). Both come from the store, so the sum saturates at the int's ends.
std::int32_t modeDamageFactor();

}  // namespace brawl::common
