/*
 * Turns the attack control into requests in the slot's combatant row: holding the button raises
 * fireRequest for a held weapon, while a new press raises strikeRequest and the punch animation
 * when bare-handed.
 */
#include "player/player_attck.h"

#include "player/fighter_parts.h"
#include "state/shared.h"

namespace brawl {

template <int Slot>
void PersonAttck<Slot>::onStart() {
  anim = object().animator();
  timeBtwShot = -1.0f;
}

template <int Slot>
void PersonAttck<Slot>::onFrame() {
  using Me = player::Person<Slot>;
  using In = player::Controls<Slot>;
  if (!Me::active()) return;
  if (*Me::kSelf.holding) {
    // The weapon paces its own shots; the request stays up while the button is down.
    if (In::held(world(), input::AttckHand)) *Me::kSelf.fireRequest = true;
    // The punch cooldown stands still while a weapon is held.
    return;
  }
  if (timeBtwShot > 0.0f) {
    timeBtwShot -= static_cast<float>(world().time().delta);
    // With 0.01 s left and a 0.02 s frame the timer drops to -0.01, yet a press counts only from
    // the next frame.
    return;
  }
  if (!In::pressed(world(), input::AttckHand)) return;
  timeBtwShot = StarTimeBtwShot;
  *Me::kSelf.strikeRequest = true;
  if (anim) anim->setTrigger(anim::AttackHand, world().time().frame);
}

template class PersonAttck<0>;
template class PersonAttck<1>;
template class PersonAttck<2>;
template class PersonAttck<3>;

}  // namespace brawl
