/*
 * Turns the loaded one-shot switch into a shared damage bonus, a damage factor and a maximum
 * health.
 */
#include "common/modes.h"

#include "platform/bounds.h"
#include "state/modes.h"
#include "state/shared.h"

namespace brawl::common {

void loadOneShot(const Prefs& prefs) { state::kModeOneShot.load(prefs); }

void loadOneShotDamage(const Prefs& prefs) {
  // The load must come first, because both tests below read the value it stores.
  loadOneShot(prefs);
  if (state::kModeOneShot.isOn(state::ButtonOneShot::OneShot))
    state::OneShot::DamageOneShot = kOneShotExtraDamage;
  else if (state::kModeOneShot.isOff(state::ButtonOneShot::OneShot))
    state::OneShot::DamageOneShot = 0;
}

std::int32_t modeDamageFactor() {
  // Hard mode with one-shot on gives 2 + 50 = 52.
  return bounds::addSaturated<std::int32_t>(state::ButtonHard::DamageHard,
                                            state::OneShot::DamageOneShot);
}

std::optional<float> maxHealthInMode(float base, float bonus) {
  if (state::kModeOneShot.isOn(state::ButtonOneShot::OneShot)) return kOneShotHealth;
  // With one-shot off, base 100 and bonus 20 give 120.
  if (state::kModeOneShot.isOff(state::ButtonOneShot::OneShot)) return base + bonus;
  return std::nullopt;
}

}  // namespace brawl::common
