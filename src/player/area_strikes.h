// The player's area strikes: the punch tests its reach of 1.5 at every strike
// request of the attack control; the rocket blast tests its circle once, when
// it appears. Both spare slot 1 in team mode, where it fights beside the
// player.
#pragma once

#include "common/area_strike.h"

namespace brawl {

namespace player {
// clang-format off
inline constexpr common::StrikeRow kPunch{
    .className = "DamageAttackMelee",
    .bonus = &state::AttackMeleeUpgrade::AttackMeleeUpgrade_,
    .bonusKey = keys::AttackMeleeUpgradeUp,
    .request = &state::DamageAttackMelee::DamagePlayer,
    .fixedRadius = 1.5f,
    .scaling = common::ModeScaling::PlusOneShot,
    .soundAtHit = true,
    .sparedInTeam = state::slotSet(1),
    .owner = 0};
inline constexpr common::StrikeRow kRocketBlast{
    .className = "PlayerDamageRPG",
    .bonus = &state::RPG47Upgrade::DamageweaponUpgrade,
    .bonusKey = keys::DamageRPG_47,
    .sparedInTeam = state::slotSet(1),
    .owner = 0};
// clang-format on
}  // namespace player

using DamageAttackMelee = common::AreaStrike<player::kPunch>;
using PlayerDamageRPG = common::AreaStrike<player::kRocketBlast>;

}  // namespace brawl
