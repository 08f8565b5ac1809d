// How the computer fighters hurt the others: the hit of a projectile, the
// blast of a rocket (one circle test when it appears) and the punch (a circle
// test at every strike request of the brain). Every hit subtracts from the
// victim's shared health, only while the victim is active, scaled by the match
// modes and raised by the dealing slot's bonus; the sides of the mode decide
// who may be hit. One template per kind of hit over the slot; what differs
// between the slots is the table below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "enemy/slots.h"
#include "platform/world.h"

namespace brawl::enemy {

inline constexpr int kVictims = 4;  // combatant slots: the player, then enemy slots 1 to 3

// A set of combatant slots, bit i for slot i.
using Victims = std::uint8_t;
template <class... S>
constexpr Victims victims(S... slot) {
  return static_cast<Victims>((0u | ... | (1u << slot)));
}
constexpr bool contains(Victims set, int slot) { return (set >> slot) & 1u; }

// Who a blast or a punch of a slot never hurts, by mode.
struct StrikeRules {
  Victims sparedInTeam;
  Victims sparedIn3v1;
  bool reloadsHard;  // reads "DamageHard" at start; else uses the current value
};

struct DamageRow {
  int slot;
  keys::Key<float> bonusKey;  // the slot's stored damage bonus
  std::string_view blastClass;
  Victims teamOpponents;  // whom its projectiles hit in team mode
  // Its projectiles add the (never raised) super attack power in these modes.
  bool superInTeam, superInFreeForAll;
  StrikeRules blast, melee;
};

// clang-format off
inline constexpr std::array<DamageRow, kEnemySlots> kDamageRows{{
  // slot, bonus key, blast class, team opponents, super attack in team / free-for-all,
  //   blast {spared in team, spared in 3v1, reloads "DamageHard"}, melee {the same}
  {1, keys::DamageUp, "EnemyDamageRPG", victims(2, 3), false, false,
     {victims(0), victims(2, 3), true}, {victims(0), victims(), true}},
  {2, keys::DamageUp2, "Enemy1DamageRPG", victims(0, 1), true, true,
     {victims(3), victims(1, 3), true}, {victims(3), victims(), true}},
  {3, keys::DamageUp3, "Enemy2DamageRPG", victims(0, 1), true, false,
     {victims(2), victims(1, 2), false}, {victims(2), victims(), true}},
}};
// clang-format on

template <int Slot>
constexpr const DamageRow& damageRow() {
  static_assert(Slot >= 1 && Slot <= kEnemySlots, "enemy slots are 1 to 3");
  return kDamageRows[Slot - 1];
}

// The victim of combatant slot 0 to 3 may be hurt now (the held flag has
// opposite senses for the player and for the enemies).
bool victimActive(int slot);
// The combatant slot whose body or head carries `tag` (slot -1: none).
struct TaggedVictim {
  int slot;
  bool head;
};
TaggedVictim victimTagged(std::string_view tag);

// The slot's damage bonus (shared state).
template <int Slot>
float& damageUp() {
  return state::EnemyDamageSlot<Slot>::DamageUp;
}

// A projectile of the slot: its first hit on an active opponent ends it.
template <int Slot>
class EnemyDamageSlot : public Component {
 public:
  static constexpr const DamageRow& kRow = damageRow<Slot>();

  // Scene fields.
  float Damage = 0.0f;      // scaled by the modes at start
  float DamageHead = 0.0f;  // extra for a head hit
  bool Stop = false;        // this projectile has hit

  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;

  // Its collider off, no further hit.
  void Box();

  // Whom the slot's projectiles may hit in the current mode.
  static Victims opponents();

 private:
  static float superAttack();

  Body* box = nullptr;
};

enum class StrikeKind { Blast, Melee };

// What differs between a blast and a punch, the same for every slot.
struct StrikeKindRow {
  bool samplesOnRequest;  // at each strike request of the brain; else once at start
  bool oneShotFactor;     // loads the one-shot mode; it scales Damage too
  bool writesBonusKey;    // saves the slot's bonus every frame
  float fixedRadius;      // > 0: the circle's radius, whatever the scene says
  bool soundAtHit;
};
// clang-format off
inline constexpr std::array<StrikeKindRow, 2> kStrikeKinds{{
  // tests on request, one-shot factor, writes bonus key, fixed radius, sound at hit
  {false, false, true, 0.0f, false},  // blast
  {true, true, false, 1.5f, true},    // punch
}};
// clang-format on

// A blast or a punch of the slot: pending hits per victim that land while the
// victim is active and the mode lets this strike hurt it.
template <StrikeKind Kind, int Slot>
class EnemyStrike : public Component {
 public:
  static constexpr const DamageRow& kRow = damageRow<Slot>();
  static constexpr const StrikeKindRow& kKind = kStrikeKinds[static_cast<std::size_t>(Kind)];
  static constexpr const StrikeRules& kRules = Kind == StrikeKind::Blast ? kRow.blast : kRow.melee;
  using Request = state::DamageAttackMeleeSlot<Slot>;

  // Scene fields.
  float Damage = 0.0f;  // scaled by the modes at start
  ObjectRef Point;      // centre of the circle
  float Dis = 0.0f;     // its radius
  // Layer masks of the victims: the player, enemy slots 1, 2 and 3.
  int Player = 0, Player2 = 0, Player3 = 0, Player4 = 0;
  Clip Sound;  // the punch

  // Pending hit per victim.
  std::array<bool, kVictims> IsDamage{};

  void onStart() override;
  void onFrame() override;

  // The circle test: a pending hit for each victim whose mask it touches.
  void DamageRPG();

  // The mode lets this strike hurt `victim`.
  static bool allowed(int victim);

 private:
  void land();

  AudioSourcePart* AS = nullptr;
};

template <int Slot>
using EnemyBlast = EnemyStrike<StrikeKind::Blast, Slot>;
template <int Slot>
using EnemyMelee = EnemyStrike<StrikeKind::Melee, Slot>;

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
  void onStart() override;
  void onFrame() override;
  // Called by name a second after the attack: ready again.
  void timedash_();

  static constexpr float kPower = 4.0f;
  static constexpr double kLength = 1.0;

 private:
  int timedash = 1;  // 1 while the attack is ready
};

extern template class EnemyDamageSlot<1>;
extern template class EnemyDamageSlot<2>;
extern template class EnemyDamageSlot<3>;
extern template class EnemyStrike<StrikeKind::Blast, 1>;
extern template class EnemyStrike<StrikeKind::Blast, 2>;
extern template class EnemyStrike<StrikeKind::Blast, 3>;
extern template class EnemyStrike<StrikeKind::Melee, 1>;
extern template class EnemyStrike<StrikeKind::Melee, 2>;
extern template class EnemyStrike<StrikeKind::Melee, 3>;

void registerDamage(ComponentRegistry& r);

}  // namespace brawl::enemy
