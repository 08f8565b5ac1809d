// A projectile of the player's weapon: it flies straight along the barrel line
// it was fired on, sounds at launch and where it ends, and ends on an enemy the
// player fights, a wall or a platform, leaving an effect (destroyEffect 0 to 2
// for enemy slots 1 to 3, 3 for a wall or platform), or when its lifetime is
// up. Its damage is dealt by the damage components beside it.
#pragma once

#include "common/firearm.h"
#include "weapons/pastol_fire.h"

namespace brawl {

using Speedfirepastol = common::FirearmShot<kPlayerFirearm>;

}  // namespace brawl
