// The aim target of a fighter that plays by the player's rules: once a frame,
// the nearest living fighter among those it fights in the current mode; an
// exact tie keeps the last choice, and with nobody living the last target
// stays. The held weapon aims at the choice of the frame before.
#pragma once

#include <array>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

template <int Slot>
class PersonDisttans : public Component {
 public:
  // The combatant slots of target[0..2]: the three other fighters in slot order.
  static constexpr std::array<int, 3> kSlots{Slot == 0 ? 1 : 0, Slot <= 1 ? 2 : 1,
                                             Slot <= 2 ? 3 : 2};

  // Scene fields.
  std::vector<ObjectRef> target;  // the fighters of kSlots (the player's: enemy slots 1, 2 and 3)
  std::vector<float> Dis;         // last measured distance to each
  ObjectRef Enemy;                // the aim target

  void onStart() override;
  void onFrame() override { GoToEneny(); }

  void GoToEneny();
};

using PlayerDisttans = PersonDisttans<0>;

extern template class PersonDisttans<0>;
extern template class PersonDisttans<1>;
extern template class PersonDisttans<2>;
extern template class PersonDisttans<3>;

}  // namespace brawl
