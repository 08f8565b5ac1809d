// Shows the tutorial overlay once, after the first play.
#pragma once

#include "platform/world.h"

namespace brawl {

class StartGameTut : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"StartGame_", "StartGame_2"};

  ObjectRef Canves;  // the tutorial overlay

  void onStart() override;
  void StartGame_();
  void StartGame_2();

 private:
  ObjectRef anim;  // first animator on this object or its children
};

}  // namespace brawl
