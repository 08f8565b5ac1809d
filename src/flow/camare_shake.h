// Turns a camera shake request into the "Shake" trigger on the camera's own
// animator; several requests in one frame give one shake.
#pragma once

#include "platform/world.h"

namespace brawl {

class CamareShake : public Component {
 public:
  void onStart() override;
  void onFrame() override;

 private:
  Animator* anim = nullptr;
};

}  // namespace brawl
