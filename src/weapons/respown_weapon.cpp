/*
 * Startup fixes the range of template indices and the wave period, then a repeating timer calls
 * the wave by name. Each wave draws afresh for each list and records the copies in shared state.
 */
#include "weapons/respown_weapon.h"

#include <algorithm>

#include "platform/bounds.h"
#include "state/modes.h"
#include "state/shared.h"
#include "state/weapons.h"

namespace brawl {

void RespownWeapon::onStart() {
  auto& prefs = world().prefs();
  state::kModeFasterWeapons.load(prefs);
  if (state::kModeRPG47.isOn(state::kModeRPG47.load(prefs))) {
    // With max exclusive, this range holds one index, so every draw gives the same entry.
    min = state::kRpg47Index;
    max = state::kRpg47Index + 1;
  }
  invokeRepeating(kTimedCalls("Respown"), kFirstWave, period());
}

double RespownWeapon::period() const {
  // The stored shortening may be anything: the difference saturates.
  const int seconds =
      bounds::subSaturated<int>(TimeRespown, state::ButtonFasterWeapons::TimeFasterWeapons);
  // A TimeRespown of 20 with a reduction of 25 gives -5, which is raised to 1 second.
  return std::max(static_cast<double>(seconds), kShortestPeriod);
}

void RespownWeapon::Respown() {
  const auto all = lists();
  for (std::size_t k = 0; k < all.size(); ++k) {
    const int index = world().randomRange(min, max);
    const auto& list = *all[k];
    const GameObject* point = k < Pos.size() ? world().get(Pos[k]) : nullptr;
    // This ends the whole wave: a failure at k = 1 leaves point 0 its new item and skips points 2
    // and 3.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !point) return;
    const TemplateRef& item = list[static_cast<std::size_t>(index)];
    GameObject* copy =
        item.isNone() ? nullptr : world().instantiate(item.name, point->position(), 0.0f);
    if (!copy) return;
    *state::kLatestItems[k] = copy->ref();
  }
}

}  // namespace brawl
