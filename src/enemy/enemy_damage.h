// How the computer fighters hurt the others: the hit of a projectile, the
// blast of a rocket (one circle test when it appears) and the punch (a circle
// test at every strike request of the brain). Every hit subtracts from the
// victim's shared health, only while the victim is active, scaled by the match
// modes and raised by the dealing slot's bonus; the sides of the mode decide
// who may be hit. What differs between the slots is in their rows (slots.h).
#pragma once

#include "common/area_strike.h"
#include "enemy/slots.h"
#include "platform/world.h"

namespace brawl::enemy {

// A projectile of the slot: its first hit on an active opponent ends it.
template <int Slot>
class EnemyDamageSlot : public Component {
 public:
  static constexpr const SlotRow& kRow = slotRow<Slot>();
  using Shared = SlotState<Slot>;

  // Scene fields.
  float Damage = 0.0f;      // scaled by the modes at start
  float DamageHead = 0.0f;  // extra for a head hit
  bool Stop = false;        // this projectile has hit

  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;

  // Its collider off, no further hit.
  void Box();

 private:
  static float superAttack();

  Body* box = nullptr;
};

// The slot's rocket blast and punch: rows of the one area strike.
// clang-format off
template <int Slot>
inline constexpr common::StrikeRow kBlast{
    .className = slotRow<Slot>().blastClass,
    .bonus = &state::EnemyDamageSlot<Slot>::DamageUp,
    .bonusKey = slotRow<Slot>().damageUpKey,
    .savesBonus = true,
    .scaling = common::ModeScaling::TimesHard,
    .reloadsHard = slotRow<Slot>().blastReloadsHard,
    .sparedInTeam = slotRow<Slot>().blastSparedInTeam,
    .sparedIn3v1 = slotRow<Slot>().blastSparedIn3v1,
    .owner = Slot};
template <int Slot>
inline constexpr common::StrikeRow kPunch{
    .className = state::DamageAttackMeleeSlot<Slot>::kClass,
    .bonus = &state::EnemyDamageSlot<Slot>::DamageUp,
    .bonusKey = slotRow<Slot>().damageUpKey,
    .request = &state::DamageAttackMeleeSlot<Slot>::DamagePlayer,
    .fixedRadius = 1.5f,
    .scaling = common::ModeScaling::TimesHardPlusOneShot,
    .reloadsHard = true,
    .soundAtHit = true,
    .sparedInTeam = slotRow<Slot>().meleeSparedInTeam,
    .owner = Slot};
// clang-format on

template <int Slot>
using EnemyBlast = common::AreaStrike<kBlast<Slot>>;
template <int Slot>
using EnemyMelee = common::AreaStrike<kPunch<Slot>>;

// The game's names. The projectile family carries the suffix "Slot": the game
// gives the plain name to its slot-1 class.
using EnemyDamage = EnemyDamageSlot<1>;
using EnemyDamage1 = EnemyDamageSlot<2>;
using EnemyDamage2 = EnemyDamageSlot<3>;
using EnemyDamageRPG = EnemyBlast<1>;
using Enemy1DamageRPG = EnemyBlast<2>;
using Enemy2DamageRPG = EnemyBlast<3>;
using DamageAttackMeleeEnemy = EnemyMelee<1>;
using DamageAttackMeleeEnemy1 = EnemyMelee<2>;
using DamageAttackMeleeEnemy2 = EnemyMelee<3>;

// Slot 2's super attack: ready to raise its projectiles' power for a second
// when `EnemySuperAttck.SuperAttck` is raised; nothing raises it yet.
class EnemySuperAttck : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"timedash_"};

  void onStart() override;
  void onFrame() override;
  // Called by name a second after the attack: ready again.
  void timedash_();

  static constexpr int kSlot = 2;
  static constexpr float kPower = 4.0f;
  static constexpr double kLength = 1.0;

 private:
  int timedash = 1;  // 1 while the attack is ready
};

extern template class EnemyDamageSlot<1>;
extern template class EnemyDamageSlot<2>;
extern template class EnemyDamageSlot<3>;

void registerDamage(ComponentRegistry& r);

}  // namespace brawl::enemy
