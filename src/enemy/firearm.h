// The firearm a computer fighter holds: the same held weapon, aim and
// projectile as every fighter's (common/firearm.h), over the slot's row. Its
// projectiles end on the slot's opponents in the current mode; slot 2's shot
// that meets slot 1 in team mode ends a moment later.
#pragma once

#include "common/firearm.h"
#include "enemy/slots.h"

namespace brawl::enemy {

template <int Slot>
inline constexpr common::FirearmRow kFirearm{
    .slot = Slot,
    .shotClass = slotRow<Slot>().shotClass,
    .slot1InTeamEndsAfter = slotRow<Slot>().slot1InTeamShotEndsAfter};

template <int Slot>
using EnemyHeldWeapon = common::HeldFirearm<kFirearm<Slot>>;
template <int Slot>
using EnemyWeaponAim = common::FirearmAim<kFirearm<Slot>>;
template <int Slot>
using EnemyShot = common::FirearmShot<kFirearm<Slot>>;

using EnemyPastolFire = EnemyHeldWeapon<1>;
using EnemyPastolFire1 = EnemyHeldWeapon<2>;
using EnemyPastolFire2 = EnemyHeldWeapon<3>;
using EnemyPastolRotation = EnemyWeaponAim<1>;
using EnemyPastolRotion1 = EnemyWeaponAim<2>;
using EneyPastolRotation2 = EnemyWeaponAim<3>;
using EnemySpeedfirepastol = EnemyShot<1>;
using EnemySpeedfirepastol1 = EnemyShot<2>;
using EnemySpeedfirepastol2 = EnemyShot<3>;

}  // namespace brawl::enemy
