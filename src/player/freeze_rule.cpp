/*
 * Decides by ball counts in collect-the-balls and by defeated opponents otherwise.
 */
#include "player/freeze_rule.h"

#include "state/combatants.h"
#include "state/shared.h"

namespace brawl::player {

namespace {
constexpr int kBallsToWin = 3;
}  // namespace

bool matchDecidedForPlayer() {
  if (state::CollectTheBalls::GoToBall) {
    for (const state::Combatant& c : state::kCombatants)
      if (*c.balls >= kBallsToWin) return true;
    // Defeats don't count here: with 2, 2, 0 and 0 balls the match goes on.
    return false;
  }
  return state::opponentsDefeated(state::kPlayerSlot);
}

}  // namespace brawl::player
