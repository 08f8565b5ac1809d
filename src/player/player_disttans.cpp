#include "player/player_disttans.h"

#include "common/nearest_opponent.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr int kCandidates = 3;
// Candidate i is enemy slot i + 1.
constexpr std::array<int, kCandidates> kSlots{1, 2, 3};
}  // namespace

void PlayerDisttans::onStart() {
  if (Dis.size() < kCandidates) Dis.resize(kCandidates, 0.0f);
}

void PlayerDisttans::GoToEneny() {
  state::PastolRotation::Enemy = Enemy;
  // Only the team flag decides: slot 1 is the player's partner in team mode,
  // whether or not three-against-one is on as well.
  const common::Candidates allowed = state::Team::_Team
                                         ? common::Candidates{.index = {1, 2}, .count = 2}
                                         : common::Candidates{.index = {0, 1, 2}, .count = 3};
  common::chooseNearest(world(), object().position(), target, Dis, Enemy, kSlots, allowed);
}

}  // namespace brawl
