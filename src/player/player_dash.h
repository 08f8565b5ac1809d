// The player's dash: an instant hop along the facing, then a cooldown during
// which the on-screen dash button is not interactable.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class PlayerDash : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"timeanim", "button"};

  // Scene fields.
  float dashspeed = 4.0f;  // dash distance in world units
  TemplateRef Effectdash;  // spawned at each dash
  ObjectRef dash;          // the on-screen dash button

  void onStart() override;
  void onFrame() override;

  // Called by name: the dash pose ends; the cooldown ends.
  void timeanim();
  void button();

  bool ready() const { return dashbutton; }

  static constexpr double kPoseTime = 0.3;
  static constexpr double kCooldown = 5.0;

 private:
  void setButtonInteractable(bool on);

  Animator* anim = nullptr;
  bool dashbutton = true;
};

}  // namespace brawl
