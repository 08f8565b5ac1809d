// Shows the tutorial overlay once, after the first play.
#pragma once

#include "platform/world.h"

namespace brawl {

class StartGameTut : public Component {
 public:
  ObjectRef Canves;  // the tutorial overlay

  void onStart() override;
  void StartGame_();
  void StartGame_2();

 private:
  ObjectRef anim;  // first animator on this object or its children
};

}  // namespace brawl
