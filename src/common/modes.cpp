#include "common/modes.h"

#include "state/keys.h"
#include "state/shared.h"

namespace brawl::common {

void loadOneShot(const Prefs& prefs) {
  state::ButtonOneShot::OneShot = keys::read(prefs, keys::OneShot);
}

void loadOneShotDamage(const Prefs& prefs) {
  loadOneShot(prefs);
  if (state::ButtonOneShot::OneShot == kOneShotOn)
    state::OneShot::DamageOneShot = kOneShotExtraDamage;
  else if (state::ButtonOneShot::OneShot == kOneShotOff)
    state::OneShot::DamageOneShot = 0;
}

std::optional<float> maxHealthInMode(float base, float bonus) {
  if (state::ButtonOneShot::OneShot == kOneShotOn) return kOneShotHealth;
  if (state::ButtonOneShot::OneShot == kOneShotOff) return base + bonus;
  return std::nullopt;
}

}  // namespace brawl::common
