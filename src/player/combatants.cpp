/*
 * Maps a slot number to that fighter's shared state, so attack code can loop over slots, and finds
 * an enemy part by its collider tag.
 */
#include "player/combatants.h"

#include "state/shared.h"

namespace brawl::player {

float& combatantHealth(int slot) {
  static constexpr std::array<float*, kCombatants> kHealth{
      &state::PlayerHealth::HealthPlayer, &state::EnemyHealth::HealthPlayer,
      &state::EnemyHealth1::HealthPlayer, &state::EnemyHealth2::HealthPlayer};
  // A slot outside 0 to 3 makes at() throw; a negative one turns into a huge index first.
  return *kHealth.at(static_cast<std::size_t>(slot));
}

bool combatantActive(int slot) {
  switch (slot) {
    case 0:
      return !state::PlayerHealth::StopPlayer;
    case 1:
      return state::EnemyHealth::StopPlayer;
    case 2:
      return state::EnemyHealth1::StopPlayer;
    case 3:
      return state::EnemyHealth2::StopPlayer;
    default:
      return false;
  }
}

bool teamMode() { return state::Team::_Team && !state::Team::_3V1; }

const EnemyPart* enemyPart(std::string_view tag) {
  for (const auto& part : kEnemyParts)
    if (part.tag == tag) return &part;
  return nullptr;
}

}  // namespace brawl::player
