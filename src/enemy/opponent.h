// Which fighter an enemy fights: by match mode, always the nearest living
// candidate of the other side, and never a new choice on an exact tie (the
// rule itself is common::chooseNearest, which the player's aim shares).
#pragma once

#include <vector>

#include "common/nearest_opponent.h"
#include "enemy/slots.h"
#include "platform/types.h"

namespace brawl {
class World;
}

namespace brawl::enemy {

// The opponents an enemy slot has in the current mode, as indices into its
// candidate table (target[0] the player, target[1] and target[2] the other
// enemies).
using OpponentSet = common::Candidates;
template <int Slot>
OpponentSet opponentsNow();

// No fighter the slot fights in the current mode is living.
template <int Slot>
bool allOpponentsDead() {
  return state::opponentsDefeated(Slot);
}

// Re-chooses `Enemy` among `target` as seen from `self`, refreshing the
// distances of the candidates the mode needs in `Dis`. A missing candidate
// object, or tables shorter than three, leave everything as it was.
template <int Slot>
void chooseOpponent(const World& w, Vec2 self, const std::vector<ObjectRef>& target,
                    std::vector<float>& Dis, ObjectRef& Enemy);

}  // namespace brawl::enemy
