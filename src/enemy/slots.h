// The three computer fighters share every behaviour. What differs between
// enemy slots 1, 2 and 3 is their row of the combatant table (tags, health,
// revival, sides), their row below (the behaviours' own differences) and the
// shared state each slot's instance talks through.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "common/anim.h"
#include "common/scene_refs.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl::enemy {

using common::maskBits;
using common::setBool;
using common::spawnEffect;
using common::stepToward;

inline constexpr int kEnemySlots = 3;

struct SlotRow {
  int slot;  // enemy slot, which is also its combatant slot
  // ---- the movement brain
  double timepositionPeriod;  // seconds between turn-to-face ticks
  bool chaseFromBody;         // the unarmed chase steps from the body, not the object
  // The armed retreat drops the fire request and turns its back; otherwise it
  // keeps both and retreats facing the opponent.
  bool retreatClearsFireFacesAway;
  bool ballNearClearsIdle;       // a ball run within 20 also clears the idle flag
  bool ballFarClearsIdleInTeam;  // a ball run beyond 20 in team mode clears it
  float jumpUpForce;             // force of the Jump_ operation; 0: the slot has none
  // ---- the jump
  bool jumpAnimationInFixedStep;  // jump poses also refreshed after every physics step
  // ---- its weapons
  std::string_view pickUpClass;  // the class of its pick-up
  std::string_view shotClass;    // the class of its projectiles' flight
  // Its shot that meets enemy slot 1's body in team mode ends this many
  // seconds later instead of at once (0: at once).
  double slot1InTeamShotEndsAfter;
  // ---- the damage it deals
  keys::Key<float> damageUpKey;  // the stored bonus added to every hit
  // Its projectiles add the (never raised) super attack power in these modes.
  bool superInTeam, superInFreeForAll;
  std::string_view blastClass;  // the class of its rocket blast
  bool blastReloadsHard;        // the blast reads "DamageHard" at start; else the current value
  state::SlotSet blastSparedInTeam, blastSparedIn3v1;  // whom its blast never hurts
  state::SlotSet meleeSparedInTeam;                    // whom its punch never hurts
};

// clang-format off
inline constexpr std::array<SlotRow, kEnemySlots> kSlotRows{{
    {.slot = 1,
     .timepositionPeriod = 3.0, .chaseFromBody = false, .retreatClearsFireFacesAway = true,
     .ballNearClearsIdle = false, .ballFarClearsIdleInTeam = true, .jumpUpForce = 1000.0f,
     .jumpAnimationInFixedStep = false,
     .pickUpClass = "EnemyEwaponTake", .shotClass = "EnemySpeedfirepastol",
     .slot1InTeamShotEndsAfter = 0.0,
     .damageUpKey = keys::DamageUp, .superInTeam = false, .superInFreeForAll = false,
     .blastClass = "EnemyDamageRPG", .blastReloadsHard = true,
     .blastSparedInTeam = state::slotSet(0), .blastSparedIn3v1 = state::slotSet(2, 3),
     .meleeSparedInTeam = state::slotSet(0)},
    {.slot = 2,
     .timepositionPeriod = 5.0, .chaseFromBody = true, .retreatClearsFireFacesAway = false,
     .ballNearClearsIdle = true, .ballFarClearsIdleInTeam = false, .jumpUpForce = 700.0f,
     .jumpAnimationInFixedStep = true,
     .pickUpClass = "EnemyEwaponTake1", .shotClass = "EnemySpeedfirepastol1",
     .slot1InTeamShotEndsAfter = 0.2,
     .damageUpKey = keys::DamageUp2, .superInTeam = true, .superInFreeForAll = true,
     .blastClass = "Enemy1DamageRPG", .blastReloadsHard = true,
     .blastSparedInTeam = state::slotSet(3), .blastSparedIn3v1 = state::slotSet(1, 3),
     .meleeSparedInTeam = state::slotSet(3)},
    {.slot = 3,
     .timepositionPeriod = 4.0, .chaseFromBody = true, .retreatClearsFireFacesAway = false,
     .ballNearClearsIdle = true, .ballFarClearsIdleInTeam = true, .jumpUpForce = 0.0f,
     .jumpAnimationInFixedStep = true,
     .pickUpClass = "EnemyEwaponTake2", .shotClass = "EnemySpeedfirepastol2",
     .slot1InTeamShotEndsAfter = 0.0,
     .damageUpKey = keys::DamageUp3, .superInTeam = true, .superInFreeForAll = false,
     .blastClass = "Enemy2DamageRPG", .blastReloadsHard = false,
     .blastSparedInTeam = state::slotSet(2), .blastSparedIn3v1 = state::slotSet(1, 2),
     .meleeSparedInTeam = state::slotSet(2)},
}};
// clang-format on

template <int Slot>
constexpr const SlotRow& slotRow() {
  static_assert(Slot >= 1 && Slot <= kEnemySlots, "enemy slots are 1 to 3");
  return kSlotRows[Slot - 1];
}

// The combatant slot of each candidate opponent target[0..2] of an enemy slot:
// the player first, then the two other enemies in slot order.
template <int Slot>
inline constexpr std::array<int, 3> kCandidates{0, Slot == 1 ? 2 : 1, Slot == 3 ? 2 : 3};

// Runs f.template operator()<Slot>() for every enemy slot, in slot order.
template <class F>
void forEachSlot(F&& f) {
  [&]<int... S>(std::integer_sequence<int, S...>) { (f.template operator()<S + 1>(), ...); }
  (std::make_integer_sequence<int, kEnemySlots>{});
}

// The shared state of one slot's companion classes.
template <int Slot>
struct SlotState {
  static constexpr const state::Combatant& kSelf = state::combatant<Slot>();
  using Move = state::EnemyMoveSlot<Slot>;
  using Jump = state::EnemyJumpSlot<Slot>;
  using Dash = state::EnemyDashSlot<Slot>;
  using Health = state::EnemyHealthSlot<Slot>;
  using Head = state::EnemyHeadSlot<Slot>;
  using Fire = state::PastolFireSlot<Slot>;  // armed pose, fire request, firearm held
  using AttckFire = state::EnemyAttckFireSlot<Slot>;
  using Aim = state::PastolRotationSlot<Slot>;
  using Melee = state::DamageAttackMeleeSlot<Slot>;
  using Damage = state::EnemyDamageSlot<Slot>;
};

}  // namespace brawl::enemy
