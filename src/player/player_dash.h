// The dash of a fighter that plays by the player's rules: an instant hop along
// the facing, then a cooldown during which the dash control is not lit (the
// player's on-screen dash button is not interactable).
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

template <int Slot>
class PersonDash : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"timeanim", "button"};

  // Scene fields.
  float dashspeed = 4.0f;  // dash distance in world units
  TemplateRef Effectdash;  // spawned at each dash
  ObjectRef dash;          // the on-screen dash button (the player's)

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

using PlayerDash = PersonDash<0>;

extern template class PersonDash<0>;
extern template class PersonDash<1>;
extern template class PersonDash<2>;
extern template class PersonDash<3>;

}  // namespace brawl
