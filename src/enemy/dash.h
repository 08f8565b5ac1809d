// A dash along the facing for computer fighters. It is prepared but nothing
// raises its request yet: whether and when an enemy should dash is open.
#pragma once

#include "enemy/slots.h"
#include "platform/world.h"

namespace brawl::enemy {

template <int Slot>
class EnemyDashSlot : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"timeanim", "timedash_"};

  using Shared = SlotState<Slot>;

  // Scene fields.
  float dashspeed = 0.0f;  // distance moved by one dash
  TemplateRef Effectdash;

  // Working fields.
  float timedash = 1.0f;  // 1: a dash may start

  void onStart() override;
  void onFrame() override;

  // Called by name after a delay.
  void timeanim() { Shared::Dash::timeAnim = false; }
  void timedash_();

  static constexpr double kAnimTime = 0.3;
  static constexpr double kCooldown = 1.0;
};

using EnemyDash = EnemyDashSlot<1>;
using EnemyDash1 = EnemyDashSlot<2>;
using EnemyDash2 = EnemyDashSlot<3>;

extern template class EnemyDashSlot<1>;
extern template class EnemyDashSlot<2>;
extern template class EnemyDashSlot<3>;

void registerDashes(ComponentRegistry& r);

}  // namespace brawl::enemy
