#include "weapons/pastol_fire.h"

#include <array>
#include <cmath>

#include "state/combatants.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr float kRadToDeg = 57.29578f;
// The muzzle each fighter's flashes follow, by combatant slot.
constexpr std::array<ObjectRef*, state::kCombatantCount> kMuzzlePoints{
    &state::Muzzle::MuzzlePlayer, &state::Muzzle::MuzzlePlayer2, &state::Muzzle::MuzzlePlayer3,
    &state::Muzzle::MuzzlePlayer4};
}  // namespace

void PastolFire::onStart() {
  state::PastolFire::FirePastol = false;
  state::PastolFire::animator = true;
  state::PastolFire::Pastol = true;
  localScale = object().localScale();
  const GameObject* hand = world().findWithTag(kHandTag);
  Pos = hand ? hand->ref() : ObjectRef{};
  // The flashes of this weapon's shots stay on its barrel.
  state::Muzzle::MuzzlePlayer = Shotpoint;
}

void PastolFire::onFrame() {
  GameObject& weapon = object();
  if (!state::PastolFire::Pastol) {
    world().destroy(weapon);
    return;
  }
  if (state::PastolFire::numperweapon == 0) world().destroy(weapon);
  if (const GameObject* hand = world().get(Pos)) weapon.setPosition(hand->position());
  const float x = state::PlayerMove::facingRight ? 1.0f : -1.0f;
  weapon.setLocalScale({x, localScale.y});

  if (timeBtwShot > 0.0f) {
    timeBtwShot -= static_cast<float>(world().time().delta);
    return;
  }
  const GameObject* muzzle = world().get(Shotpoint);
  if (!state::PastolFire::FirePastol || !muzzle) return;
  Fire();
  if (!EffectMuzzle.isNone())
    if (GameObject* flash =
            world().instantiate(EffectMuzzle.name, muzzle->position(), weapon.rotation()))
      world().destroy(*flash, kMuzzleFlashLife);
  timeBtwShot = StarTimeBtwShot;
  state::PastolFire::FirePastol = false;
}

void PastolFire::Fire() {
  const GameObject* muzzle = world().get(Shotpoint);
  if (!muzzle) return;
  if (!Ammo.isNone()) world().instantiate(Ammo.name, muzzle->position(), object().rotation());
  state::PastolFire::AmmoPastol -= 1;
  state::CamareShake::Shake = true;
}

void PastolRotation::onStart() { GoToEneny(); }

void PastolRotation::onFixed() { GoToEneny(); }

void PastolRotation::GoToEneny() {
  const GameObject* target = world().get(state::PastolRotation::Enemy);
  if (!target) return;
  const Vec2 d = target->position() - object().position();
  const float deg = state::PlayerMove::facingRight ? std::atan2(d.y, d.x) * kRadToDeg
                                                   : std::atan2(-d.y, -d.x) * kRadToDeg;
  object().setRotation(deg);
}

void Muzzle::onFrame() {
  if (NumperMuzzle < 1 || NumperMuzzle > 4) return;
  const auto slot = static_cast<std::size_t>(NumperMuzzle - 1);
  if (const GameObject* point = world().get(*kMuzzlePoints[slot]))
    object().setPosition(point->position());
}

}  // namespace brawl
