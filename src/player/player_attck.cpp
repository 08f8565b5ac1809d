#include "player/player_attck.h"

#include "player/fighter_parts.h"
#include "state/shared.h"

namespace brawl {

void PlayerAttck::onStart() {
  anim = object().animator();
  timeBtwShot = -1.0f;
}

void PlayerAttck::onFrame() {
  if (!player::playerActive()) return;
  auto& in = world().input();
  if (state::PastolFire::Pastol) {
    // The weapon paces its own shots; the request stays up while the button is down.
    if (in.held(input::AttckHand)) state::PastolFire::FirePastol = true;
    return;
  }
  if (timeBtwShot > 0.0f) {
    timeBtwShot -= static_cast<float>(world().time().delta);
    return;
  }
  if (!in.pressed(input::AttckHand)) return;
  timeBtwShot = StarTimeBtwShot;
  state::DamageAttackMelee::DamagePlayer = true;
  if (anim) anim->setTrigger(anim::AttackHand, world().time().frame);
}

}  // namespace brawl
