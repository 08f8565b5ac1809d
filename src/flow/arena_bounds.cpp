/*
 * Measures the arena once at start, then each frame sets the health of living fighters outside it
 * to zero. Without measured bounds nobody counts as outside.
 */
#include "flow/arena_bounds.h"

#include <algorithm>

#include "state/combatants.h"

namespace brawl {

void ArenaBounds::onStart() {
  bounds_ = world().physics().staticBounds(static_cast<std::uint32_t>(Walls));
}

bool ArenaBounds::outside(Vec2 p) const {
  return bounds_ && (p.x < bounds_->min.x || p.x > bounds_->max.x || p.y < bounds_->min.y);
}

void ArenaBounds::onFrame() {
  // A list shorter than the slot count leaves the remaining slots unchecked.
  const int slots = std::min(static_cast<int>(Player.size()), state::kCombatantCount);
  for (int slot = 0; slot < slots; ++slot) {
    const GameObject* fighter = world().get(Player[static_cast<std::size_t>(slot)]);
    const state::Combatant& c = state::combatant(slot);
    if (fighter && c.living() && outside(fighter->position())) *c.health = 0.0f;
  }
}

}  // namespace brawl
