/*
 * Tests a circle around the Head point against HeadLayer, and registers that test for each slot
 * under the class name held in its shared state.
 */
#include "enemy/head.h"

#include <string>

namespace brawl::enemy {

template <int Slot>
bool EnemyHeadSlot<Slot>::Uphead() const {
  // Without a Head object nothing counts as touching.
  const GameObject* head = world().get(Head);
  if (!head) return false;
  return !world().physics().overlapCircle(head->position(), kRadius, maskBits(HeadLayer)).empty();
}

template class EnemyHeadSlot<1>;
template class EnemyHeadSlot<2>;
template class EnemyHeadSlot<3>;

void registerHeads(ComponentRegistry& r) {
  forEachSlot([&]<int Slot>() {
    using H = EnemyHeadSlot<Slot>;
    r.add<H>(std::string(H::Shared::Head::kClass))
        .field("Head", &H::Head)
        .field("HeadLayer", &H::HeadLayer);
  });
}

}  // namespace brawl::enemy
