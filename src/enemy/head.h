// Whether anything touches the top of a computer fighter's head; the movement
// brain backs away from it.
#pragma once

#include "enemy/slots.h"
#include "platform/world.h"

namespace brawl::enemy {

template <int Slot>
class EnemyHeadSlot : public Component {
 public:
  using Shared = SlotState<Slot>;

  // Scene fields.
  ObjectRef Head;     // the point at the top of the head
  int HeadLayer = 0;  // layer mask of what counts as on the head

  void onStart() override { Shared::Head::UpHead = false; }
  void onFrame() override { Shared::Head::UpHead = Uphead(); }

  bool Uphead() const;

  static constexpr float kRadius = 1.5f;
};

// The family's template carries the suffix "Slot": the game gives the plain
// name to its slot-1 class.
using EnemyHead = EnemyHeadSlot<1>;
using EnemyHead1 = EnemyHeadSlot<2>;
using EnemyHead2 = EnemyHeadSlot<3>;

extern template class EnemyHeadSlot<1>;
extern template class EnemyHeadSlot<2>;
extern template class EnemyHeadSlot<3>;

void registerHeads(ComponentRegistry& r);

}  // namespace brawl::enemy
