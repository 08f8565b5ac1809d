#include "player/player_dash.h"

#include "common/scene_refs.h"
#include "player/fighter_parts.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

template <int Slot>
void PersonDash<Slot>::onStart() {
  anim = object().animator();
  dashbutton = true;
  state::versus::match().dashReady[Slot] = true;
  // A dash just before the last scene ended would otherwise leave the run
  // poses locked for the whole of this one.
  player::Person<Slot>::dashing() = false;
  state::DashUpgrade::DamageweaponUpgrade = keys::read(world().prefs(), keys::DamageDash);
}

template <int Slot>
void PersonDash<Slot>::onFrame() {
  using Me = player::Person<Slot>;
  if (!Me::active() || !dashbutton || !player::Controls<Slot>::pressed(world(), input::Dash))
    return;
  GameObject& fighter = object();
  common::spawnEffect(world(), Effectdash, fighter.position(), 0.0f);
  Me::dashing() = true;
  invoke(kTimedCalls("timeanim"), kPoseTime);
  state::CamareShake::Shake = true;
  // Straight to the new place, not through the physics step, but never
  // through a wall: the side walls are thinner than a dash is long.
  const float dx = *Me::kSelf.facingRight ? dashspeed : -dashspeed;
  const Vec2 from = fighter.position();
  fighter.setPosition(world().clearMove(fighter, from, from + Vec2{dx, 0.0f}));
  if (anim) anim->setBool(player::kUnarmed.running, true);
  setButtonInteractable(false);
  dashbutton = false;
  // An upgrade of 5 s or more leaves no cooldown: the button is back next frame.
  invoke(kTimedCalls("button"), kCooldown - state::DashUpgrade::DamageweaponUpgrade);
}

template <int Slot>
void PersonDash<Slot>::timeanim() {
  player::Person<Slot>::dashing() = false;
}

template <int Slot>
void PersonDash<Slot>::button() {
  setButtonInteractable(true);
  dashbutton = true;
}

template <int Slot>
void PersonDash<Slot>::setButtonInteractable(bool on) {
  state::versus::match().dashReady[Slot] = on;
  if (auto* o = world().get(dash))
    if (auto* w = o->widget()) w->interactable = on;
}

template class PersonDash<0>;
template class PersonDash<1>;
template class PersonDash<2>;
template class PersonDash<3>;

}  // namespace brawl
