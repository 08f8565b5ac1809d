// The player's held weapon: it follows the hand, faces with the fighter, turns
// its barrel toward the aim target and fires its projectile at its own rate
// while a fire request is up, one shot of ammunition each. Muzzle flashes
// follow the muzzle of the fighter that fired them.
#pragma once

#include "common/firearm.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "state/combatants.h"

namespace brawl {

// The player's row of the firearm every fighter holds the same way.
inline constexpr common::FirearmRow kPlayerFirearm{.slot = state::kPlayerSlot,
                                                   .shotClass = "Speedfirepastol"};

using PastolFire = common::HeldFirearm<kPlayerFirearm>;
using PastolRotation = common::FirearmAim<kPlayerFirearm>;

// Keeps a muzzle flash on the muzzle of combatant slot NumperMuzzle - 1.
class Muzzle : public Component {
 public:
  int NumperMuzzle = 0;  // 1 to 4; any other value leaves the object alone

  void onFrame() override;
};

}  // namespace brawl
