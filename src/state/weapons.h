// The weapon catalogue: the weapon tags a weapon item carries, in the order a
// pick-up tests them, with what the pick-up gives. The row's position is also
// the index of the weapon's held template in a pick-up's `Weapon` array. Every
// fighter's pick-up reads this one table; what a weapon does once held (fire
// rate, projectile, damage) is scene data on its templates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/shared.h"

namespace brawl::state {

struct WeaponRow {
  std::string_view tag;
  std::int32_t ammo;   // shots given
  std::int32_t xp;     // pick-up payout of the player's pick-up
  std::int32_t coins;  // likewise
};

inline constexpr std::array<WeaponRow, 11> kWeapons{{
    {.tag = "Pastol", .ammo = 10, .xp = 20, .coins = 10},
    {.tag = "PastolGold", .ammo = 5, .xp = 50, .coins = 25},
    {.tag = "SMG", .ammo = 30, .xp = 25, .coins = 12},
    {.tag = "Sniper", .ammo = 1, .xp = 22, .coins = 8},
    {.tag = "Shotgun", .ammo = 8, .xp = 15, .coins = 7},
    {.tag = "AK-47", .ammo = 30, .xp = 15, .coins = 7},
    {.tag = "357", .ammo = 8, .xp = 8, .coins = 3},
    {.tag = "Minigun", .ammo = 50, .xp = 15, .coins = 7},
    {.tag = "RPG47", .ammo = 1, .xp = 15, .coins = 7},
    {.tag = "Uzi", .ammo = 15, .xp = 8, .coins = 3},
    {.tag = "FlameGun", .ammo = 30, .xp = 15, .coins = 7},
}};

// The template index every spawner draw yields in RPG-47 mode.
inline constexpr int kRpg47Index = 8;
static_assert(kWeapons[kRpg47Index].tag == "RPG47");

// The catalogue index of a weapon tag, or -1 when the tag is no weapon.
constexpr int weaponIndex(std::string_view tag) {
  for (std::size_t i = 0; i < kWeapons.size(); ++i)
    if (kWeapons[i].tag == tag) return static_cast<int>(i);
  return -1;
}

// The item the latest spawn wave made at weapon spawn point 0 to 3, which the
// computer fighters run to: written by the spawner, read by their seekers.
inline constexpr std::array<ObjectRef*, 4> kLatestItems{
    &RespownWeapon::WeaponEnemy, &RespownWeapon::WeaponEnemy2, &RespownWeapon::WeaponEnemy3,
    &RespownWeapon::WeaponEnemy4};

}  // namespace brawl::state
