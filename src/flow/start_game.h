// Keeps the first-play flag: 0 never played, 1 first play started (tutorial
// pending), 2 tutorial shown.
#pragma once

#include "platform/world.h"

namespace brawl {

class StartGame : public Component {
 public:
  int _startGame = 0;  // copy of the flag, for inspection

  void onStart() override;
  void onFrame() override;
  // The menu's play control.
  void StartGamePlaus();
};

}  // namespace brawl
