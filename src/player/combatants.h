// The four fighters as the player's attacks see them: a health value to
// subtract from and whether the fighter may be hurt right now.
#pragma once

#include <array>
#include <string_view>

namespace brawl::player {

inline constexpr int kCombatants = 4;  // slot 0 the player, 1 to 3 the enemies

// Shared health of combatant slot 0 to 3.
float& combatantHealth(int slot);
// The fighter may act and be hurt. The held flag has opposite senses for the
// player and for the enemies.
bool combatantActive(int slot);
// Team mode proper: three-against-one wins over it, and then slot 1 is an
// opponent like the others.
bool teamMode();

// What a contact with a tagged collider of an enemy fighter means.
struct EnemyPart {
  std::string_view tag;
  int slot;
  bool head;
};
inline constexpr std::array<EnemyPart, 6> kEnemyParts{{
    {"Player1", 1, false},
    {"EnemyHead1", 1, true},
    {"EnemyHead2", 2, true},
    {"Player2", 2, false},
    {"Player3", 3, false},
    {"EnemyHead3", 3, true},
}};
// The enemy part carrying `tag`, or nullptr (the player's own tags, walls...).
const EnemyPart* enemyPart(std::string_view tag);

// Input and animator names of the attack.
namespace input {
inline constexpr std::string_view AttckHand = "AttckHand";
}  // namespace input
inline constexpr std::string_view kAttackHandTrigger = "AttackHand";

}  // namespace brawl::player
