/*
 * Looks up the firing fighter's muzzle anew each frame; one that cannot be found leaves the flash
 * where it was.
 */
#include "weapons/pastol_fire.h"

namespace brawl {

void Muzzle::onFrame() {
  if (NumperMuzzle < 1 || NumperMuzzle > state::kCombatantCount) return;
  if (const GameObject* point = world().get(*state::combatant(NumperMuzzle - 1).muzzle))
    object().setPosition(point->position());
}

}  // namespace brawl
