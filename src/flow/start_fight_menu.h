// Releases the menu scene's fighters 2 s after the scene starts, without a
// countdown, and keeps them off the balls.
#pragma once

#include "platform/world.h"

namespace brawl {

class StartFightMenu : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"_Start"};

  void onStart() override;
  void onFrame() override;
  void _Start();
};

}  // namespace brawl
