/*
 * Binds the weapon components to names for their scene fields and callable methods. The held
 * firearm, the flames and the minigun animators are left to helpers.
 */
#include "weapons/register.h"

#include "platform/registry.h"
#include "weapons/flame.h"
#include "weapons/mingun_anim.h"
#include "weapons/pastol_fire.h"
#include "weapons/pestol.h"
#include "weapons/respown_weapon.h"
#include "weapons/weapon_take.h"

namespace brawl {

void registerWeaponComponents(ComponentRegistry& r) {
  // Respown is also the string onStart hands to invokeRepeating, so the two must stay the same.
  r.add<RespownWeapon>("RespownWeapon")
      .field("Weapon", &RespownWeapon::Weapon)
      .field("Weapon2", &RespownWeapon::Weapon2)
      .field("Weapon3", &RespownWeapon::Weapon3)
      .field("Weapon4", &RespownWeapon::Weapon4)
      .field("Pos", &RespownWeapon::Pos)
      .field("TimeRespown", &RespownWeapon::TimeRespown)
      .field("min", &RespownWeapon::min)
      .field("max", &RespownWeapon::max)
      .op("Respown", &RespownWeapon::Respown);
  r.add<Pestol>("Pestol")
      .field("Speed", &Pestol::Speed)
      .op("Playernotcollider", &Pestol::Playernotcollider);
  // Destroy_ is the name onStart passes to invoke for the end of the item's lifetime.
  r.add<DestroyWeapons>("DestroyWeapons")
      .field("Desroy_", &DestroyWeapons::Desroy_)
      .op("Destroy_", &DestroyWeapons::Destroy_);
  // AmmoAmountMax and the Pastol latch are not bound; onStart resets both.
  r.add<WeaponTake>("WeaponTake")
      .field("pos", &WeaponTake::pos)
      .field("Weapon", &WeaponTake::Weapon)
      .field("AmmoAmount", &WeaponTake::AmmoAmount)
      .op("Dropweapon", &WeaponTake::Dropweapon);
  common::registerFirearm<kPlayerFirearm>(r);
  r.add<Muzzle>("Muzzle").field("NumperMuzzle", &Muzzle::NumperMuzzle);
  registerFlames(r);
  registerMingunAnims(r);
}

}  // namespace brawl
