// The four fighters of a match as the match flow sees them: only through the
// shared state (health, revival request, held or active).
#pragma once

namespace brawl::flow {

inline constexpr int kFighterSlots = 4;

// Shared health of combatant slot 0 (the player) to 3.
float& fighterHealth(int slot);
// Shared revival request of combatant slot 0 to 3.
bool& revivalRequest(int slot);
// Lets every fighter act: the player's flag and the enemies' flags have
// opposite senses.
void releaseFighters();

}  // namespace brawl::flow
