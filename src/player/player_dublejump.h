// The effect of the player's air jump.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class PlayerDublejump : public Component {
 public:
  TemplateRef EffectJump;  // spawned at each air jump, with its own rotation

  void onStart() override;
  void onFrame() override;
};

}  // namespace brawl
