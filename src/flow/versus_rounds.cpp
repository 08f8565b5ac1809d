/*
 * Watches a versus round in each frame and decides it once. The clock starts when a fighter of the
 * match becomes active; after that the balls, the sides still standing and the time limit are
 * checked in this order. decide scores the round in the shared match state and, unless the match
 * is over, schedules NextRound, which loads the arena again.
 */
#include "flow/versus_rounds.h"

#include <array>

#include "state/combatants.h"
#include "state/shared.h"
#include "state/versus.h"

namespace brawl {

namespace {

namespace vs = state::versus;

bool inMatch(int slot) { return vs::seat(slot) != vs::Seat::Off; }

// The first slot of a side, which names it in the rounds and the result.
int firstOf(int side) {
  for (int s = 0; s < vs::kSlots; ++s)
    if (inMatch(s) && vs::side(s) == side) return s;
  return -1;
}

// The side that stands best after the longest round: more fighters standing,
// then more health; none on a tie.
std::optional<int> standingBest() {
  std::array<int, vs::kSlots> standing{};
  std::array<float, vs::kSlots> health{};
  for (const state::Combatant& c : state::kCombatants) {
    if (!inMatch(c.slot) || !c.living()) continue;
    ++standing[static_cast<std::size_t>(c.side())];
    health[static_cast<std::size_t>(c.side())] += *c.health;
  }
  std::optional<int> best;
  bool tie = false;
  for (int t = 0; t < vs::kSlots; ++t) {
    if (standing[t] == 0) continue;
    if (!best) {
      best = t;
      continue;
    }
    const auto b = static_cast<std::size_t>(*best);
    if (standing[t] > standing[b] || (standing[t] == standing[b] && health[t] > health[b])) {
      best = t;
      // A better side wipes out a tie between weaker ones: two sides with one fighter and 40
      // health each tie, then a third with two fighters standing wins outright.
      tie = false;
    } else if (standing[t] == standing[b] && health[t] == health[b]) {
      tie = true;
    }
  }
  if (tie) return std::nullopt;
  return best;
}

}  // namespace

void VersusRounds::onFrame() {
  if (!vs::on()) return;
  vs::Match& m = vs::match();
  if (m.over || m.roundDecided) return;
  const double now = world().time().time;
  if (!m.fighting) {
    // The countdown releases every fighter at once.
    for (const state::Combatant& c : state::kCombatants)
      if (inMatch(c.slot) && c.isActive()) m.fighting = true;
    if (!m.fighting) return;
    m.fightStart = now;
  }

  if (state::CollectTheBalls::GoToBall) {
    // If two sides hold enough balls in the same frame, the earlier combatant in the list takes
    // the round.
    for (const state::Combatant& c : state::kCombatants)
      if (inMatch(c.slot) && *c.balls >= kBallsToWin) return decide(c.side());
  }
  std::array<bool, vs::kSlots> standing{};
  int sides = 0;
  std::optional<int> last;
  for (const state::Combatant& c : state::kCombatants) {
    if (!inMatch(c.slot) || !c.living()) continue;
    auto& s = standing[static_cast<std::size_t>(c.side())];
    if (!s) ++sides;
    s = true;
    last = c.side();
  }
  if (sides == 0) return decide(std::nullopt);
  if (sides == 1) return decide(last);
  // The small addend keeps rounding in the subtraction from putting off the end at exactly 120 s.
  if (now - m.fightStart + 1e-9 >= kLongestRound) decide(standingBest());
}

void VersusRounds::decide(std::optional<int> side) {
  vs::Match& m = vs::match();
  m.roundDecided = true;
  vs::Round round;
  round.seconds = world().time().time - m.fightStart;
  if (side) {
    round.winner = firstOf(*side);
    // Each slot of the side gets the point, so a partner's score stays equal to that of the first
    // slot, which is the one compared below.
    for (int s = 0; s < vs::kSlots; ++s)
      if (inMatch(s) && vs::side(s) == *side) ++m.score[static_cast<std::size_t>(s)];
    if (m.score[static_cast<std::size_t>(*round.winner)] >= m.config.roundsToWin) {
      m.over = true;
      m.winner = round.winner;
    }
  }
  // A drawn round is recorded too, with no winner and no points.
  m.rounds.push_back(round);
  // The computer fighters stand down with the people's fighters.
  state::Winner::StopWin = true;
  if (!m.over) invoke(kTimedCalls("NextRound"), kBetweenRounds);
}

void VersusRounds::NextRound() {
  // Asked again because the match may have ended during the wait.
  if (vs::on() && !vs::match().over) world().loadScene(vs::match().config.arena);
}

void VersusRounds::onLate() {
  for (vs::SlotInput& in : vs::match().input) in.pressed = 0;
}

}  // namespace brawl
