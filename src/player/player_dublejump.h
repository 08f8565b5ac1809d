// The effect of the air jump of a fighter that plays by the player's rules.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

template <int Slot>
class PersonDublejump : public Component {
 public:
  TemplateRef EffectJump;  // spawned at each air jump, with its own rotation

  void onStart() override;
  void onFrame() override;
};

using PlayerDublejump = PersonDublejump<0>;

extern template class PersonDublejump<0>;
extern template class PersonDublejump<1>;
extern template class PersonDublejump<2>;
extern template class PersonDublejump<3>;

}  // namespace brawl
