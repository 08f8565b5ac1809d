/*
 * Runs the player's weapon from pick-up to drop on shared state. onTrigger fills that state,
 * onFrame shows the shot count and calls Dropweapon when shots or health reach zero, and
 * numperweapon blocks a second pick-up in between.
 */
#include "weapons/weapon_take.h"

#include <string>

#include "state/shared.h"
#include "state/weapons.h"

namespace brawl {

namespace {
void addSaturating(std::int32_t& sum, std::int32_t add) {
  sum = sum > INT32_MAX - add ? INT32_MAX : sum + add;
}
}  // namespace

void WeaponTake::onStart() {
  state::WeaponTake::XpWeapon = 0;
  state::WeaponTake::CoinWeapon = 0;
  AmmoAmountMax = 0;
  state::PastolFire::AmmoPastol = 0;
  state::PastolFire::numperweapon = 0;
  state::PastolFire::Pastol = false;
  Pastol = false;
}

void WeaponTake::onTrigger(const Contact& c) {
  if (state::PlayerHealth::StopPlayer) return;
  const int index = state::weaponIndex(c.otherTag);
  if (index < 0 || state::PastolFire::numperweapon != 0) return;
  const auto i = static_cast<std::size_t>(index);
  const GameObject* hand = pos.empty() ? nullptr : world().get(pos[0]);
  if (!hand || i >= Weapon.size() || Weapon[i].isNone()) return;
  // The weapon is created before any state changes, so a failed creation gives no shots, XP or
  // coins.
  if (!world().instantiate(Weapon[i].name, hand->position(), 0.0f)) return;
  const state::WeaponRow& row = state::kWeapons[i];
  state::PastolFire::numperweapon = 1;
  state::PastolFire::AmmoPastol = row.ammo;
  Pastol = true;
  addSaturating(state::WeaponTake::XpWeapon, row.xp);
  addSaturating(state::WeaponTake::CoinWeapon, row.coins);
}

void WeaponTake::onFrame() {
  if (!state::PlayerHealth::StopPlayer) {
    if (GameObject* text = world().get(AmmoAmount))
      if (Widget* w = text->widget())
        w->text =
            std::to_string(state::PastolFire::AmmoPastol) + "/" + std::to_string(AmmoAmountMax);
    // With no weapon the count is 0, so this repeats each frame until the next pick-up.
    if (state::PastolFire::AmmoPastol <= 0) Dropweapon();
    // Runs after the text is set: with 10 shots and none fired, the first frame shows 10/0 and the
    // next 10/10.
    if (Pastol) {
      AmmoAmountMax = state::PastolFire::AmmoPastol;
      Pastol = false;
    }
  }
  // Outside the StopPlayer check, so death drops the weapon even while the player is stopped.
  if (state::PlayerHealth::HealthPlayer <= 0.0f) Dropweapon();
}

void WeaponTake::Dropweapon() {
  state::PastolFire::Pastol = false;
  state::PastolFire::animator = false;
  state::PastolFire::numperweapon = 0;
  state::PastolFire::AmmoPastol = 0;
  AmmoAmountMax = 0;
}

}  // namespace brawl
