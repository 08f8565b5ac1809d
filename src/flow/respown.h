// Places the four fighters on the arena's spawn points, rotating the spawn
// arrangement from match to match, and in the collect-the-balls mode brings
// the dead back in waves.
#pragma once

#include <vector>

#include "platform/world.h"

namespace brawl {

class Respown : public Component {
 public:
  std::vector<ObjectRef> Player;  // each fighter's root, by combatant slot
  std::vector<ObjectRef> Pos;     // the four spawn points
  int NumperRespown = 0;          // which arrangement comes next (0 A .. 3 D)
  bool Respown1 = false, Respown2 = false, Respown3 = false, Respown4 = false;
  float TimeRespown = 0.0f;  // seconds left until the next wave
  ObjectRef Time;            // shows the wave countdown
  bool Menu = false;         // the menu scene has no waves

  void onStart() override;
  void onFrame() override;

  // The respawn wave: revives every dead fighter with the next arrangement.
  void Balls();
  void numper();

  // The two alternating wave countdowns.
  Sequence StartGame();
  Sequence StartGame2();

 private:
  Sequence waveCountdown(bool thenSecond);
  // The arrangement (0 A .. 3 D) of the first raised flag, or -1.
  int raisedArrangement() const;
  void setFlagsFrom(int arrangement);
  void place(int slot, int arrangement);
};

}  // namespace brawl
