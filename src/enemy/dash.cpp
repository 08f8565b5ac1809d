/*
 * Turns a slot's shared dash request into one jump along the facing, taken only while StopPlayer
 * is up, and leaves the animation flag and the cooldown to two delayed calls.
 */
#include "enemy/dash.h"

#include <string>

namespace brawl::enemy {

template <int Slot>
void EnemyDashSlot<Slot>::onStart() {
  Shared::Dash::dashbutton = false;
  timedash = 1.0f;
}

template <int Slot>
void EnemyDashSlot<Slot>::onFrame() {
  if (!Shared::Health::StopPlayer || !Shared::Dash::dashbutton) return;
  // The request stays up until timedash_ clears it, so without this test the fighter would jump
  // again on every frame in between.
  if (timedash == 1.0f) {
    state::CamareShake::Shake = true;
    spawnEffect(world(), Effectdash, object().position());
    Shared::Dash::timeAnim = true;
    invoke(kTimedCalls("timeanim"), kAnimTime);
    const float dir = Shared::Move::facingRight ? 1.0f : -1.0f;
    const Vec2 from = object().position();
    // The whole distance is asked for in one frame: facing left at x = 10 with dashspeed 3, the
    // end is x = 7.
    object().setPosition(world().clearMove(object(), from, from + Vec2{dir * dashspeed, 0.0f}));
  }
  timedash = 0.0f;
  invoke(kTimedCalls("timedash_"), kCooldown);
}

template <int Slot>
void EnemyDashSlot<Slot>::timedash_() {
  timedash = 1.0f;
  Shared::Dash::dashbutton = false;
}

template class EnemyDashSlot<1>;
template class EnemyDashSlot<2>;
template class EnemyDashSlot<3>;

void registerDashes(ComponentRegistry& r) {
  forEachSlot([&]<int Slot>() {
    using D = EnemyDashSlot<Slot>;
    r.add<D>(std::string(D::Shared::Dash::kClass))
        .field("dashspeed", &D::dashspeed)
        .field("Effectdash", &D::Effectdash)
        .op("timeanim", &D::timeanim)
        .op("timedash_", &D::timedash_);
  });
}

}  // namespace brawl::enemy
