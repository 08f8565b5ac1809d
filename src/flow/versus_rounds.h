// The round rule of a versus match, on an object kept across the rounds'
// scenes. A round ends when one fighter (or one side, two against two) is left
// standing, or in collect-the-balls when a side holds three balls, or after
// the longest round by who stands best (more fighters standing, then more
// health); the first side to the rounds to win takes the match. Between two
// rounds the arena loads again, with the next spawn arrangement.
//
// It also ends each step of the people's controls: a press in an input record
// lasts one step, as a press of the on-screen buttons lasts one frame.
#pragma once

#include <optional>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class VersusRounds : public Component {
 public:
  // The operation it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"NextRound"};

  void onFrame() override;
  void onLate() override;

  // Called by name a moment after a round is decided.
  void NextRound();

  static constexpr double kBetweenRounds = 3.0;   // seconds of the scoreboard
  static constexpr double kLongestRound = 120.0;  // seconds of fighting
  static constexpr int kBallsToWin = 3;

 private:
  void decide(std::optional<int> side);
};

}  // namespace brawl
