// The three computer fighters share every behaviour; what differs between
// enemy slots 1, 2 and 3 is this table, and the shared state each slot's
// instance talks through.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/types.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
class Animator;
class World;
}  // namespace brawl

namespace brawl::enemy {

inline constexpr int kEnemySlots = 3;

struct SlotRow {
  int slot;  // enemy slot, which is also its combatant slot
  std::string_view bodyTag;
  std::string_view headTag;
  // Combatant slot of each candidate opponent target[0..2]: the player first,
  // then the two other enemies in slot order.
  std::array<int, 3> candidates;
  // The two candidates (indices into target) of the other side in team mode.
  std::array<int, 2> teamCandidates;
  keys::Key<float> maxHealthUp;  // the stored health bonus
  bool* respawnRequest;          // revival request read and cleared
  double timepositionPeriod;     // seconds between turn-to-face ticks
  bool chaseFromBody;            // the unarmed chase steps from the body, not the object
  // The armed retreat drops the fire request and turns its back; otherwise it
  // keeps both and retreats facing the opponent.
  bool retreatClearsFireFacesAway;
  bool ballNearClearsIdle;        // a ball run within 20 also clears the idle flag
  bool ballFarClearsIdleInTeam;   // a ball run beyond 20 in team mode clears it
  float jumpUpForce;              // force of the Jump_ operation; 0: the slot has none
  bool jumpAnimationInFixedStep;  // jump poses also refreshed after every physics step
};

// clang-format off
inline constexpr std::array<SlotRow, kEnemySlots> kSlotRows{{
  // slot, body tag, head tag, candidates, team, bonus key, revival request,
  //   tick period, chase from body, retreat drops fire and turns away,
  //   near ball clears idle, far ball in team clears idle, Jump_ force, poses in physics step
  {1, "Player1", "EnemyHead1", {0, 2, 3}, {1, 2}, keys::MaxHealthUp, &state::Respown::Player1,
     3.0, false, true,
     false, true, 1000.0f, false},
  {2, "Player2", "EnemyHead2", {0, 1, 3}, {0, 1}, keys::MaxHealthUp2, &state::Respown::Player2,
     5.0, true, false,
     true, false, 700.0f, true},
  {3, "Player3", "EnemyHead3", {0, 1, 2}, {0, 1}, keys::MaxHealthUp3, &state::Respown::Player3,
     4.0, true, false,
     true, true, 0.0f, true},
}};
// clang-format on

template <int Slot>
constexpr const SlotRow& slotRow() {
  static_assert(Slot >= 1 && Slot <= kEnemySlots, "enemy slots are 1 to 3");
  return kSlotRows[Slot - 1];
}

// Runs f.template operator()<Slot>() for every enemy slot, in slot order.
template <class F>
void forEachSlot(F&& f) {
  [&]<int... S>(std::integer_sequence<int, S...>) { (f.template operator()<S + 1>(), ...); }
  (std::make_integer_sequence<int, kEnemySlots>{});
}

// The shared state of one slot's companion classes.
template <int Slot>
struct SlotState {
  using Move = state::EnemyMoveSlot<Slot>;
  using Jump = state::EnemyJumpSlot<Slot>;
  using Dash = state::EnemyDashSlot<Slot>;
  using Health = state::EnemyHealthSlot<Slot>;
  using Head = state::EnemyHeadSlot<Slot>;
  using Fire = state::PastolFireSlot<Slot>;  // armed pose, fire request, firearm held
  using AttckFire = state::EnemyAttckFireSlot<Slot>;
  using Aim = state::PastolRotationSlot<Slot>;
  using Melee = state::DamageAttackMeleeSlot<Slot>;
};

// Shared health of combatant slot 0 (the player) to 3.
inline float& fighterHealth(int combatantSlot) {
  static constexpr std::array<float*, 4> kHealth{
      &state::PlayerHealth::HealthPlayer, &state::EnemyHealth::HealthPlayer,
      &state::EnemyHealth1::HealthPlayer, &state::EnemyHealth2::HealthPlayer};
  return *kHealth.at(static_cast<std::size_t>(combatantSlot));
}
inline bool living(int combatantSlot) { return fighterHealth(combatantSlot) > 0.0f; }

// Team mode proper: three-against-one takes precedence over it.
inline bool teamMode() { return state::Team::_Team && !state::Team::_3V1; }

// Animator parameters of the fighters' poses.
namespace anim {
inline constexpr std::string_view isRuning = "isRuning";
inline constexpr std::string_view isIdleing = "isIdleing";
inline constexpr std::string_view isJumping = "isJumping";
inline constexpr std::string_view Pastol = "Pastol";
inline constexpr std::string_view IsIdelWeapon = "IsIdelWeapon";
inline constexpr std::string_view IsJumpingPastol = "IsJumpingPastol";
inline constexpr std::string_view JumpingSwitch = "JumpingSwitch";
inline constexpr std::string_view AttackHand = "AttackHand";
}  // namespace anim

// A missing animator takes no parameters.
void setBool(Animator* a, std::string_view name, bool value);

// A layer mask as the scene gives it (an int whose bits are layers).
inline std::uint32_t maskBits(int mask) { return static_cast<std::uint32_t>(mask); }

// Moves C toward P by a signed distance d: d > 0 toward P (landing on P when it
// is nearer than d), d < 0 straight away from it, d = 0 or C = P stays.
Vec2 stepToward(Vec2 c, Vec2 p, float d);

// Effects are template copies that play out and are removed a little later, so
// repeated deaths and jumps leave nothing behind. A missing template spawns
// nothing.
inline constexpr double kEffectLifetime = 3.0;
void spawnEffect(World& w, const TemplateRef& effect, Vec2 position);

}  // namespace brawl::enemy
