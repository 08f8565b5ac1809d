// The player's area strikes: a circle tested against one layer mask per
// fighter marks a pending hit for each fighter it catches, and a pending hit
// lands in the first frame in which that fighter may be hurt. The punch tests
// at every strike request; the rocket blast once, when it appears.
#pragma once

#include <array>
#include <cstddef>

#include "platform/registry.h"
#include "platform/world.h"
#include "player/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

enum class PlayerStrikeKind { Melee, Blast };

struct PlayerStrikeRow {
  float* bonus;               // added to every hit
  keys::Key<float> bonusKey;  // where the bonus is loaded from at start
  float fixedRadius;          // > 0: the circle's radius, whatever the scene says
  bool samplesOnRequest;      // tests at each strike request (else once at start)
  bool oneShotExtra;          // the one-shot mode's extra damage is added to Damage
  bool soundAtHit;
};

// clang-format off
inline constexpr std::array<PlayerStrikeRow, 2> kPlayerStrikeRows{{
  // bonus, its key, fixed radius, tests on request, one-shot extra, sound at hit
  {&state::AttackMeleeUpgrade::AttackMeleeUpgrade_, keys::AttackMeleeUpgradeUp, 1.5f,
     true, true, true},
  {&state::RPG47Upgrade::DamageweaponUpgrade, keys::DamageRPG_47, 0.0f,
     false, false, false},
}};
// clang-format on

template <PlayerStrikeKind Kind>
class PlayerStrike : public Component {
 public:
  static constexpr const PlayerStrikeRow& kRow = kPlayerStrikeRows[static_cast<std::size_t>(Kind)];

  // Scene fields.
  float Damage = 0.0f;  // base damage of one hit
  // Layer masks of combatant slots 0, 1, 2 and 3.
  int Player = 0, Player2 = 0, Player3 = 0, Player4 = 0;
  ObjectRef Point;   // centre of the circle
  float Dis = 0.0f;  // its radius
  Clip Sound;        // played at each hit (when the row says so)

  // Pending hit per combatant slot.
  std::array<bool, player::kCombatants> IsDamage{};

  void onStart() override;
  void onFrame() override;

  // Marks a pending hit for every fighter whose mask the circle touches.
  void DamageRPG();

 private:
  void land();

  AudioSourcePart* AS = nullptr;
};

using DamageAttackMelee = PlayerStrike<PlayerStrikeKind::Melee>;
using PlayerDamageRPG = PlayerStrike<PlayerStrikeKind::Blast>;

extern template class PlayerStrike<PlayerStrikeKind::Melee>;
extern template class PlayerStrike<PlayerStrikeKind::Blast>;

}  // namespace brawl
