/*
 * Derives the verdict afresh from shared state on each call.
 */
#include "player/freeze_rule.h"

#include "state/combatants.h"
#include "state/shared.h"

namespace brawl::player {

namespace {
constexpr int kBallsToWin = 3;
}  // namespace

bool matchDecidedFor(int slot) {
  if (state::versus::roundDecided()) return true;
  if (state::CollectTheBalls::GoToBall) {
    for (const state::Combatant& c : state::kCombatants)
      if (*c.balls >= kBallsToWin) return true;
    // Here defeated opponents decide nothing: with counters at 2 the answer is false even if every
    // opponent is dead.
    return false;
  }
  return state::opponentsDefeated(slot);
}

}  // namespace brawl::player
