// The four fighters of a match: one row per combatant slot, 0 the player and 1
// to 3 the enemies. Every four-entry per-fighter array of the game (spawned
// fighters, layer masks of strikes, pending hits) is indexed by slot. Every
// behaviour, the front end and the tests read the fighters from this table;
// the game's class of each slot in each family is in the families table of
// state/shared_table.h.
//
// A fighter is living while its health is above 0, and active (it may act and
// be hurt) while its held flag has the row's `activeWhen` value: the player's
// and the enemies' flags have opposite senses. Fighters of one side spare each
// other; each row gives the fighter's side in each mode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "state/keys.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl::state {

inline constexpr int kCombatantCount = 4;
inline constexpr int kPlayerSlot = 0;

// Who fights whom. Three-against-one wins over team mode when both are on.
enum class MatchMode { FreeForAll, Team, ThreeVsOne };

MatchMode matchMode();
// Team mode proper: three-against-one is not on.
inline bool teamMode() { return matchMode() == MatchMode::Team; }
inline bool threeAgainstOne() { return matchMode() == MatchMode::ThreeVsOne; }

// A set of combatant slots, bit s for slot s.
using SlotSet = std::uint8_t;
template <class... S>
constexpr SlotSet slotSet(S... slot) {
  return static_cast<SlotSet>((0u | ... | (1u << slot)));
}
constexpr bool contains(SlotSet set, int slot) { return (set >> slot) & 1u; }

// A fighter's side in each mode.
struct Sides {
  int freeForAll;
  int team;
  int threeVsOne;

  constexpr int in(MatchMode m) const {
    return m == MatchMode::Team ? team : m == MatchMode::ThreeVsOne ? threeVsOne : freeForAll;
  }
};

struct Combatant {
  int slot;
  std::string_view bodyTag;         // the body collider's tag
  std::string_view headTag;         // the head hit box's tag
  float* health;                    // living while above 0
  bool* held;                       // the held flag ...
  bool activeWhen;                  // ... and its value while the fighter is active
  bool* revival;                    // revival request: raised by the respawn, cleared by health
  float* healthBonus;               // added to the maximum health
  keys::Key<float> healthBonusKey;  // where the bonus is stored
  bool* facingRight;                // the sprite faces right
  bool* armed;                      // the armed poses are on
  bool* holding;                    // a firearm is held
  std::int32_t* weaponCount;        // 1 while a weapon is held, else 0: what a pick-up checks
  bool* fireRequest;                // the held weapon is asked to fire
  ObjectRef* muzzle;                // the barrel's end of the weapon in hand, for muzzle flashes
  ObjectRef* aimTarget;             // the fighter the hand aims at
  bool* strikeRequest;              // a punch asked for by the fighter's attack
  std::int32_t* balls;              // balls held in the collect-the-balls mode
  std::string_view handPoint;       // tag of the hand point a held weapon sits at
  std::string_view flameAnchor;     // tag of the flame anchor; names the flame's holder
  Sides sides;

  bool isActive() const { return *held == activeWhen; }
  void setActive(bool active) const { *held = active ? activeWhen : !activeWhen; }
  bool living() const { return *health > 0.0f; }
  // In versus the sides are the match's own.
  int side() const { return versus::on() ? versus::side(slot) : sides.in(matchMode()); }
};

// clang-format off
inline constexpr std::array<Combatant, kCombatantCount> kCombatants{{
    {.slot = 0,
     .bodyTag = "Player", .headTag = "Head",
     .health = &PlayerHealth::HealthPlayer,
     .held = &PlayerHealth::StopPlayer, .activeWhen = false,
     .revival = &Respown::_Player,
     .healthBonus = &HealthUpgrade::HealthUpgrade_, .healthBonusKey = keys::HealthUp,
     .facingRight = &PlayerMove::facingRight,
     .armed = &PastolFire::animator, .holding = &PastolFire::Pastol,
     .weaponCount = &PastolFire::numperweapon, .fireRequest = &PastolFire::FirePastol,
     .muzzle = &Muzzle::MuzzlePlayer,
     .aimTarget = &PastolRotation::Enemy,
     .strikeRequest = &DamageAttackMelee::DamagePlayer,
     .balls = &CollectTheBallsPlayer::Balls,
     .handPoint = "PastolPoastion", .flameAnchor = "Shopoint",
     .sides = {.freeForAll = 0, .team = 0, .threeVsOne = 0}},
    {.slot = 1,
     .bodyTag = "Player1", .headTag = "EnemyHead1",
     .health = &EnemyHealth::HealthPlayer,
     .held = &EnemyHealth::StopPlayer, .activeWhen = true,
     .revival = &Respown::Player1,
     .healthBonus = &EnemyHealth::MaxHealthUp, .healthBonusKey = keys::MaxHealthUp,
     .facingRight = &EnmeyMove::facingRight,
     .armed = &EnemyPastolFire::animator, .holding = &EnemyPastolFire::Pastol,
     .weaponCount = &EnemyPastolFire::numperweapon, .fireRequest = &EnemyPastolFire::FirePastol,
     .muzzle = &Muzzle::MuzzlePlayer2,
     .aimTarget = &EnemyPastolRotation::Enemy,
     .strikeRequest = &DamageAttackMeleeEnemy::DamagePlayer,
     .balls = &CollectTheBallsEnemy::Balls,
     .handPoint = "PastolPoastion1", .flameAnchor = "Shopoint2",
     .sides = {.freeForAll = 1, .team = 0, .threeVsOne = 1}},
    {.slot = 2,
     .bodyTag = "Player2", .headTag = "EnemyHead2",
     .health = &EnemyHealth1::HealthPlayer,
     .held = &EnemyHealth1::StopPlayer, .activeWhen = true,
     .revival = &Respown::Player2,
     .healthBonus = &EnemyHealth1::MaxHealthUp, .healthBonusKey = keys::MaxHealthUp2,
     .facingRight = &EnemyMove1::facingRight,
     .armed = &EnemyPastolFire1::animator, .holding = &EnemyPastolFire1::Pastol,
     .weaponCount = &EnemyPastolFire1::numperweapon, .fireRequest = &EnemyPastolFire1::FirePastol,
     .muzzle = &Muzzle::MuzzlePlayer3,
     .aimTarget = &EnemyPastolRotion1::Enemy,
     .strikeRequest = &DamageAttackMeleeEnemy1::DamagePlayer,
     .balls = &CollectTheBallsEnemy1::Balls,
     .handPoint = "PastolPoastion2", .flameAnchor = "Shopoint3",
     .sides = {.freeForAll = 2, .team = 1, .threeVsOne = 1}},
    {.slot = 3,
     .bodyTag = "Player3", .headTag = "EnemyHead3",
     .health = &EnemyHealth2::HealthPlayer,
     .held = &EnemyHealth2::StopPlayer, .activeWhen = true,
     .revival = &Respown::Player3,
     .healthBonus = &EnemyHealth2::MaxHealthUp, .healthBonusKey = keys::MaxHealthUp3,
     .facingRight = &EnemyMove2::facingRight,
     .armed = &EnemyPastolFire2::animator, .holding = &EnemyPastolFire2::Pastol,
     .weaponCount = &EnemyPastolFire2::numperweapon, .fireRequest = &EnemyPastolFire2::FirePastol,
     .muzzle = &Muzzle::MuzzlePlayer4,
     .aimTarget = &EneyPastolRotation2::Enemy,
     .strikeRequest = &DamageAttackMeleeEnemy2::DamagePlayer,
     .balls = &CollectTheBallsEnemy2::Balls,
     .handPoint = "PastolPoastion3", .flameAnchor = "Shopoint4",
     .sides = {.freeForAll = 3, .team = 1, .threeVsOne = 1}},
}};
// clang-format on

// The row of combatant slot 0 to 3 (throws std::out_of_range for others).
const Combatant& combatant(int slot);
template <int Slot>
constexpr const Combatant& combatant() {
  static_assert(Slot >= 0 && Slot < kCombatantCount, "combatant slots are 0 to 3");
  return kCombatants[Slot];
}

// The two fighters are on different sides in the current mode.
bool opponents(int slot, int other);
// Every opponent of the slot in the current mode is dead.
bool opponentsDefeated(int slot);

// The fighter whose body or head carries `tag` ("Wall" finds nobody).
struct TaggedPart {
  const Combatant* fighter;
  bool head;
};
std::optional<TaggedPart> partTagged(std::string_view tag);
// The fighter whose hand point or flame anchor carries `tag`, or nullptr.
const Combatant* withHandPoint(std::string_view tag);
const Combatant* withFlameAnchor(std::string_view tag);

// The fight starts: every fighter becomes active (in versus, every one in the match).
void releaseAll();

}  // namespace brawl::state
