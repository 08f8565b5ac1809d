// The attack control of a fighter that plays by the player's rules: one button
// fires the held firearm or, bare-handed, throws a punch limited by a cooldown.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

template <int Slot>
class PersonAttck : public Component {
 public:
  // Scene field: seconds between two punches.
  float StarTimeBtwShot = 0.3f;

  void onStart() override;
  void onFrame() override;

  // Remaining punch cooldown (below 0: a press punches at once).
  float cooldown() const { return timeBtwShot; }

 private:
  Animator* anim = nullptr;
  float timeBtwShot = -1.0f;
};

using PlayerAttck = PersonAttck<0>;

extern template class PersonAttck<0>;
extern template class PersonAttck<1>;
extern template class PersonAttck<2>;
extern template class PersonAttck<3>;

}  // namespace brawl
