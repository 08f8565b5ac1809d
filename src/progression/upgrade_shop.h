// The fifteen upgrade screens of the shop. Each shows its price and upgrade
// level, colours the price red while the wallet cannot pay it, lets its buy
// button work only while the upgrade level is below the player's level, and on
// a press takes the coins and raises one bonus value that the fights read.
//
// The screens differ only by a row of kUpgradeRows: one implementation
// (UpgradeScreen), one class per row (UpgradeScreenOf<Row>, a common::RowOf),
// and the game's class names as aliases of those.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/row_family.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

struct UpgradeRow {
  std::string_view className;
  keys::Key<float> price;         // the last price computed
  keys::Key<std::int32_t> level;  // how many times it was bought
  keys::Key<float> value;         // the bonus, loaded by the fights
  float* bonus;                   // the bonus in the shared state
  std::int32_t multiplier;        // M of the price formula
  bool half;                      // the price is halved
  float step;                     // added to the bonus by each buy
  bool errorSound;                // has an error clip for a press it cannot pay
  bool silentAtCap;               // a press at the player's level returns before any sound
};

// clang-format off
inline constexpr std::array<UpgradeRow, 15> kUpgradeRows{{
    {.className = "FlameGunUpgrade", .price = keys::PraiceFlameGun, .level = keys::LevelFlameGun,
     .value = keys::DamageFlameGun, .bonus = &state::FlameGunUpgrade::DamageweaponUpgrade,
     .multiplier = 20, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "HealthUpgrade", .price = keys::PraiceHealth, .level = keys::LevelHealth,
     .value = keys::HealthUp, .bonus = &state::HealthUpgrade::HealthUpgrade_,
     .multiplier = 5, .half = true, .step = 0.3f, .errorSound = true, .silentAtCap = false},
    {.className = "MP5Upgrade", .price = keys::PraiceMP5, .level = keys::LevelMP5,
     .value = keys::DamageMP5, .bonus = &state::MP5Upgrade::DamageweaponUpgrade,
     .multiplier = 12, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "MinigunUpgrade", .price = keys::PraiceMinigun, .level = keys::LevelMinigun,
     .value = keys::DamageMinigun, .bonus = &state::MinigunUpgrade::DamageweaponUpgrade,
     .multiplier = 18, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "PastolGoldUpgrade", .price = keys::PraicePastolGold,
     .level = keys::LevelPastolGold, .value = keys::DamagePastoGold,
     .bonus = &state::PastolGoldUpgrade::DamageweaponUpgrade,
     .multiplier = 11, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "PastolUpgrade", .price = keys::PraicePastol, .level = keys::LevelPastol,
     .value = keys::DamagePastol, .bonus = &state::PastolUpgrade::DamageweaponUpgrade,
     .multiplier = 5, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = true},
    {.className = "RPG47Upgrade", .price = keys::PraiceRPG_47, .level = keys::LevelRPG_47,
     .value = keys::DamageRPG_47, .bonus = &state::RPG47Upgrade::DamageweaponUpgrade,
     .multiplier = 5, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "SMGUpgrade", .price = keys::PraiceSMG, .level = keys::LevelSMG,
     .value = keys::DamageSMG, .bonus = &state::SMGUpgrade::DamageweaponUpgrade,
     .multiplier = 10, .half = false, .step = 0.1f, .errorSound = false, .silentAtCap = false},
    {.className = "ShotgunUpgrade", .price = keys::PraiceShotgun, .level = keys::LevelShotgun,
     .value = keys::DamageShotgun, .bonus = &state::ShotgunUpgrade::DamageweaponUpgrade,
     .multiplier = 13, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "SniperUpgrade", .price = keys::PraiceSniper, .level = keys::LevelSniper,
     .value = keys::DamageSniper, .bonus = &state::SniperUpgrade::DamageweaponUpgrade,
     .multiplier = 18, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "UziUpgrade", .price = keys::PraiceUzi, .level = keys::LevelUzi,
     .value = keys::DamageUzi, .bonus = &state::UziUpgrade::DamageweaponUpgrade,
     .multiplier = 8, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "Weapon357Upgrade", .price = keys::Praice357, .level = keys::Level357,
     .value = keys::Damage357, .bonus = &state::Weapon357Upgrade::DamageweaponUpgrade,
     .multiplier = 12, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "AK47Upgrade", .price = keys::PraiceAK_47, .level = keys::LevelAK_47,
     .value = keys::DamageAK_47, .bonus = &state::AK47Upgrade::DamageweaponUpgrade,
     .multiplier = 15, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "AttackMeleeUpgrade", .price = keys::PraiceAttackMeleeUpgrade,
     .level = keys::LevelAttackMeleeUpgrade, .value = keys::AttackMeleeUpgradeUp,
     .bonus = &state::AttackMeleeUpgrade::AttackMeleeUpgrade_,
     .multiplier = 9, .half = true, .step = 0.1f, .errorSound = true, .silentAtCap = false},
    {.className = "DashUpgrade", .price = keys::PraiceDash, .level = keys::LevelDash,
     .value = keys::DamageDash, .bonus = &state::DashUpgrade::DamageweaponUpgrade,
     .multiplier = 8, .half = false, .step = 0.1f, .errorSound = true, .silentAtCap = false},
}};
// clang-format on

class UpgradeScreen : public Component {
 public:
  explicit UpgradeScreen(const UpgradeRow& row) : row_(row) {}

  ObjectRef Price;        // text: the price
  ObjectRef LevelWeapon;  // text: the upgrade level
  ObjectRef button;       // the buy button; its press calls Upgrade
  Clip sound;             // played after a buy
  Clip Error;             // played when the wallet cannot pay
  float Price_ = 0.0f;    // the price of the next buy
  std::int32_t LevelWeapon_ = 0;

  void onStart() override;
  void onFrame() override;
  // The buy button's press.
  void Upgrade();

  const UpgradeRow& row() const { return row_; }

 private:
  void play(const Clip& clip);

  const UpgradeRow& row_;
  AudioSourcePart* AS = nullptr;
};

template <std::size_t Row>
using UpgradeScreenOf = common::RowOf<UpgradeScreen, kUpgradeRows, Row>;

using FlameGunUpgrade = UpgradeScreenOf<0>;
using HealthUpgrade = UpgradeScreenOf<1>;
using MP5Upgrade = UpgradeScreenOf<2>;
using MinigunUpgrade = UpgradeScreenOf<3>;
using PastolGoldUpgrade = UpgradeScreenOf<4>;
using PastolUpgrade = UpgradeScreenOf<5>;
using RPG47Upgrade = UpgradeScreenOf<6>;
using SMGUpgrade = UpgradeScreenOf<7>;
using ShotgunUpgrade = UpgradeScreenOf<8>;
using SniperUpgrade = UpgradeScreenOf<9>;
using UziUpgrade = UpgradeScreenOf<10>;
using Weapon357Upgrade = UpgradeScreenOf<11>;
using AK47Upgrade = UpgradeScreenOf<12>;
using AttackMeleeUpgrade = UpgradeScreenOf<13>;
using DashUpgrade = UpgradeScreenOf<14>;

void registerUpgradeScreens(ComponentRegistry& r);

}  // namespace brawl
