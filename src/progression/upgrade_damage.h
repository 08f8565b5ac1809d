// The damage top-ups that the shop's weapon upgrades add: each weapon's
// projectile carries the top-up of its weapon, which loads the bought bonus
// when the projectile appears and takes it from an active enemy at every
// contact with the enemy's body or head, on top of the base damage. The twelve
// are one component over a row of the table below.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/registry.h"
#include "platform/world.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

struct UpgradeDamageRow {
  std::string_view className;
  float* bonus;          // the upgrade screen's DamageweaponUpgrade that is added
  keys::Key<float> key;  // where the bonus is loaded from
};

// clang-format off
inline constexpr std::array<UpgradeDamageRow, 12> kUpgradeDamageRows{{
    {.className = "Upgrade357Damage",        .bonus = &state::Weapon357Upgrade::DamageweaponUpgrade,  .key = keys::Damage357},
    {.className = "UpgradeAk47Damage",       .bonus = &state::AK47Upgrade::DamageweaponUpgrade,       .key = keys::DamageAK_47},
    {.className = "UpgradeDamageMP5",        .bonus = &state::MP5Upgrade::DamageweaponUpgrade,        .key = keys::DamageMP5},
    {.className = "UpgradeDamageRPG47",      .bonus = &state::RPG47Upgrade::DamageweaponUpgrade,      .key = keys::DamageRPG_47},
    {.className = "UpgradeDamageSMG",        .bonus = &state::SMGUpgrade::DamageweaponUpgrade,        .key = keys::DamageSMG},
    {.className = "UpgradeDamageShotgun",    .bonus = &state::ShotgunUpgrade::DamageweaponUpgrade,    .key = keys::DamageShotgun},
    {.className = "UpgradeDamageSniper",     .bonus = &state::SniperUpgrade::DamageweaponUpgrade,     .key = keys::DamageSniper},
    {.className = "UpgradeFlameGun",         .bonus = &state::FlameGunUpgrade::DamageweaponUpgrade,   .key = keys::DamageFlameGun},
    {.className = "UpgradeMinigunDamage",    .bonus = &state::MinigunUpgrade::DamageweaponUpgrade,    .key = keys::DamageMinigun},
    {.className = "UpgradePastolDamage",     .bonus = &state::PastolUpgrade::DamageweaponUpgrade,     .key = keys::DamagePastol},
    {.className = "UpgradePastolGoldDamage", .bonus = &state::PastolGoldUpgrade::DamageweaponUpgrade, .key = keys::DamagePastoGold},
    {.className = "UpgradeUziDamage",        .bonus = &state::UziUpgrade::DamageweaponUpgrade,        .key = keys::DamageUzi},
}};
// clang-format on

template <std::size_t Row>
class UpgradeDamage : public Component {
 public:
  static constexpr const UpgradeDamageRow& kRow = kUpgradeDamageRows[Row];

  void onStart() override;
  void onTrigger(const Contact& c) override;
};

using Upgrade357Damage = UpgradeDamage<0>;
using UpgradeAk47Damage = UpgradeDamage<1>;
using UpgradeDamageMP5 = UpgradeDamage<2>;
using UpgradeDamageRPG47 = UpgradeDamage<3>;
using UpgradeDamageSMG = UpgradeDamage<4>;
using UpgradeDamageShotgun = UpgradeDamage<5>;
using UpgradeDamageSniper = UpgradeDamage<6>;
using UpgradeFlameGun = UpgradeDamage<7>;
using UpgradeMinigunDamage = UpgradeDamage<8>;
using UpgradePastolDamage = UpgradeDamage<9>;
using UpgradePastolGoldDamage = UpgradeDamage<10>;
using UpgradeUziDamage = UpgradeDamage<11>;

void registerUpgradeDamage(ComponentRegistry& r);

}  // namespace brawl
