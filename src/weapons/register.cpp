#include "weapons/register.h"

#include "platform/registry.h"
#include "weapons/pastol_fire.h"
#include "weapons/pestol.h"
#include "weapons/respown_weapon.h"
#include "weapons/speedfirepastol.h"
#include "weapons/weapon_take.h"

namespace brawl {

void registerWeaponComponents(ComponentRegistry& r) {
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
  r.add<DestroyWeapons>("DestroyWeapons")
      .field("Desroy_", &DestroyWeapons::Desroy_)
      .op("Destroy_", &DestroyWeapons::Destroy_);
  r.add<WeaponTake>("WeaponTake")
      .field("pos", &WeaponTake::pos)
      .field("Weapon", &WeaponTake::Weapon)
      .field("AmmoAmount", &WeaponTake::AmmoAmount)
      .op("Dropweapon", &WeaponTake::Dropweapon);
  r.add<PastolFire>("PastolFire")
      .field("Ammo", &PastolFire::Ammo)
      .field("Shotpoint", &PastolFire::Shotpoint)
      .field("EffectMuzzle", &PastolFire::EffectMuzzle)
      .field("StarTimeBtwShot", &PastolFire::StarTimeBtwShot)
      .op("Fire", &PastolFire::Fire);
  r.add<PastolRotation>("PastolRotation").op("GoToEneny", &PastolRotation::GoToEneny);
  r.add<Muzzle>("Muzzle").field("NumperMuzzle", &Muzzle::NumperMuzzle);
  r.add<Speedfirepastol>("Speedfirepastol")
      .field("Speed", &Speedfirepastol::Speed)
      .field("lifeTime", &Speedfirepastol::lifeTime)
      .field("destroyEffect", &Speedfirepastol::destroyEffect)
      .field("SoundFire", &Speedfirepastol::SoundFire)
      .op("DestroyAmmo", &Speedfirepastol::DestroyAmmo)
      .op("DestroyAmmo2", &Speedfirepastol::DestroyAmmo2)
      .op("Destroy2", &Speedfirepastol::Destroy2);
}

}  // namespace brawl
