/*
 * Deals the damage of computer fighters' projectiles and times slot 2's power boost. A projectile
 * scales its damage when it starts; its first contact with an active opponent then spends it and
 * lowers that fighter's shared health. The boost travels through shared state: EnemySuperAttck
 * raises a power value for a second, and superAttack adds it where the mode and the slot's row
 * allow.
 */
#include "enemy/enemy_damage.h"

#include <string>

namespace brawl::enemy {

// ---- projectile hit

template <int Slot>
void EnemyDamageSlot<Slot>::onStart() {
  Shared::Damage::DamageUp = keys::read(world().prefs(), kRow.damageUpKey);
  // Only Damage is scaled, not the head extra or the bonuses: with factor 2 a Damage of 10 becomes
  // 20, and a head hit with DamageHead 5, DamageUp 3 and no super attack takes 28.
  Damage *= static_cast<float>(common::modeDamageFactor());
  box = object().body();
}

template <int Slot>
void EnemyDamageSlot<Slot>::onFrame() {
  keys::write(world().prefs(), kRow.damageUpKey, Shared::Damage::DamageUp);
}

template <int Slot>
float EnemyDamageSlot<Slot>::superAttack() {
  bool applies = false;
  switch (state::matchMode()) {
    case state::MatchMode::ThreeVsOne:
      break;
    case state::MatchMode::Team:
      applies = kRow.superInTeam;
      break;
    case state::MatchMode::FreeForAll:
      applies = kRow.superInFreeForAll;
      break;
  }
  return applies ? state::EnemySuperAttck::PowerSuperAttck : 0.0f;
}

template <int Slot>
void EnemyDamageSlot<Slot>::onTrigger(const Contact& c) {
  // Once its collider is off the shot has ended (on a wall, in this same
  // step) and hurts nobody.
  if (Stop || (box && box->colliderCount() > 0 && !box->colliderEnabled(0))) return;
  const auto hit = state::partTagged(c.otherTag);
  // Teammates, walls and fighters out of the fight are left alone.
  if (!hit || !state::opponents(Slot, hit->fighter->slot) || !hit->fighter->isActive()) return;
  // This raises Stop, so a head contact that follows the body contact in the same step returns at
  // the first test and the projectile hurts once.
  Box();
  *hit->fighter->health -=
      Damage + (hit->head ? DamageHead : 0.0f) + Shared::Damage::DamageUp + superAttack();
}

template <int Slot>
void EnemyDamageSlot<Slot>::Box() {
  if (box && box->colliderCount() > 0) box->setColliderEnabled(0, false);
  Stop = true;
}

// ---- super attack (slot 2)

void EnemySuperAttck::onStart() {
  state::EnemySuperAttck::PowerSuperAttckUP = keys::read(world().prefs(), keys::PowerSuperAttckUP);
  state::EnemySuperAttck::SuperAttck = false;
  // An attack cut short by the last scene change must not outlive it.
  state::EnemySuperAttck::PowerSuperAttck = 0.0f;
  timedash = 1;
}

void EnemySuperAttck::onFrame() {
  keys::write(world().prefs(), keys::PowerSuperAttckUP, state::EnemySuperAttck::PowerSuperAttckUP);
  if (!state::combatant<kSlot>().isActive() || !state::EnemySuperAttck::SuperAttck || timedash != 1)
    return;
  state::EnemySuperAttck::PowerSuperAttck = state::EnemySuperAttck::PowerSuperAttckUP + kPower;
  // The request stays up during the attack, and this keeps it from starting again each frame until
  // timedash_ resets both.
  timedash = 0;
  invoke(kTimedCalls("timedash_"), kLength);
}

void EnemySuperAttck::timedash_() {
  timedash = 1;
  state::EnemySuperAttck::SuperAttck = false;
  state::EnemySuperAttck::PowerSuperAttck = 0.0f;
}

// The header declares these instantiations extern, so other units link against the ones made here.
template class EnemyDamageSlot<1>;
template class EnemyDamageSlot<2>;
template class EnemyDamageSlot<3>;

void registerDamage(ComponentRegistry& r) {
  forEachSlot([&]<int Slot>() {
    using P = EnemyDamageSlot<Slot>;
    r.add<P>(std::string(P::Shared::Damage::kClass))
        .field("Damage", &P::Damage)
        .field("DamageHead", &P::DamageHead)
        .field("Stop", &P::Stop)
        .op("Box", &P::Box);
    common::registerAreaStrike<EnemyBlast<Slot>>(r);
    common::registerAreaStrike<EnemyMelee<Slot>>(r);
  });
  r.add<EnemySuperAttck>("EnemySuperAttck").op("timedash_", &EnemySuperAttck::timedash_);
}

}  // namespace brawl::enemy
