/*
 * Maps combatant slots 0 to 3 to their shared health and revival variables, and sets the flags
 * that let the fighters act.
 */
#include "flow/fighters.h"

#include <array>

#include "state/shared.h"

namespace brawl::flow {

namespace {
struct SlotState {
  float* health;
  bool* revive;
};
const std::array<SlotState, kFighterSlots> kSlots{{
    {&state::PlayerHealth::HealthPlayer, &state::Respown::_Player},
    {&state::EnemyHealth::HealthPlayer, &state::Respown::Player1},
    {&state::EnemyHealth1::HealthPlayer, &state::Respown::Player2},
    {&state::EnemyHealth2::HealthPlayer, &state::Respown::Player3},
}};
}  // namespace

// Returns the shared variable itself, so assigning to the result changes the match; at() throws
// std::out_of_range for a slot outside 0 to 3.
float& fighterHealth(int slot) { return *kSlots.at(slot).health; }
bool& revivalRequest(int slot) { return *kSlots.at(slot).revive; }

void releaseFighters() {
  state::PlayerHealth::StopPlayer = false;
  state::EnemyHealth::StopPlayer = true;
  state::EnemyHealth1::StopPlayer = true;
  state::EnemyHealth2::StopPlayer = true;
}

}  // namespace brawl::flow
