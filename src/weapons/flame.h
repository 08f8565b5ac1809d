// The flame gun burns instead of shooting. Its flame sits at the holder's flame
// anchor, points at the holder's target and goes out once the holder holds no
// weapon; the gun lights it when it appears in a hand. What burns is a flame
// zone: each shot of the gun is a burst whose zone travels out from the muzzle
// and samples a circle twice a second, burning every fighter found inside that
// its holder may hurt.
//
// The four zone variants, one per holder, are rows of the one area strike:
// they differ in the bonus added to each burn, whether the hard value scales
// them and whom they spare.
#pragma once

#include <array>
#include <string>

#include "common/area_strike.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

class FlamePostion : public Component {
 public:
  // Scene field: the tag of the holder's flame anchor, which also names the
  // holder ("Shopoint" the player, "Shopoint2" to "Shopoint4" enemy slots 1 to 3).
  std::string Shopoint;

  void onStart() override;
  void onFrame() override;

 private:
  ObjectRef Pos;  // the anchor
};

// Moves its object toward Point at 7 units a second, stopping on it.
class PointMoveFlameDamage : public Component {
 public:
  ObjectRef Point;

  void onFrame() override;

  static constexpr float kSpeed = 7.0f;
};

// On a held flame gun: lights the gun's flame when the gun appears.
class FlameGun : public Component {
 public:
  TemplateRef Flame;

  void onStart() override;
};

// The flame zone of each holder, by combatant slot.
// clang-format off
inline constexpr std::array<common::StrikeRow, state::kCombatantCount> kFlameZones{{
    {.className = "FlameDamageAmmo",
     .bonus = &state::FlameGunUpgrade::DamageweaponUpgrade, .bonusKey = keys::DamageFlameGun,
     .firstSample = 0.4, .samplePeriod = 0.5,
     .sparedInTeam = state::slotSet(1), .owner = 0},
    {.className = "FlameDamageAmmo1",
     .bonus = &state::EnemyDamage::DamageUp, .bonusKey = keys::DamageUp, .savesBonus = true,
     .firstSample = 0.4, .samplePeriod = 0.5,
     .scaling = common::ModeScaling::TimesHard, .reloadsHard = true,
     .sparedInTeam = state::slotSet(0), .sparedIn3v1 = state::slotSet(1, 2, 3), .owner = 1},
    {.className = "FlameDamageAmmo2",
     .bonus = &state::EnemyDamage1::DamageUp, .bonusKey = keys::DamageUp2, .savesBonus = true,
     .firstSample = 0.4, .samplePeriod = 0.5,
     .scaling = common::ModeScaling::TimesHard, .reloadsHard = true,
     .sparedInTeam = state::slotSet(3), .sparedIn3v1 = state::slotSet(1, 2, 3), .owner = 2},
    {.className = "FlameDamageAmmo3",
     .bonus = &state::EnemyDamage2::DamageUp, .bonusKey = keys::DamageUp3, .savesBonus = true,
     .firstSample = 0.4, .samplePeriod = 0.5,
     .scaling = common::ModeScaling::TimesHard, .reloadsHard = true,
     .sparedInTeam = state::slotSet(2), .sparedIn3v1 = state::slotSet(1, 2, 3), .owner = 3},
}};
// clang-format on

template <int Slot>
inline constexpr common::StrikeRow kFlameZone = kFlameZones[Slot];
template <int Slot>
using FlameZone = common::AreaStrike<kFlameZone<Slot>>;

using FlameDamageAmmo = FlameZone<0>;
using FlameDamageAmmo1 = FlameZone<1>;
using FlameDamageAmmo2 = FlameZone<2>;
using FlameDamageAmmo3 = FlameZone<3>;

void registerFlames(ComponentRegistry& r);

}  // namespace brawl
