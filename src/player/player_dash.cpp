#include "player/player_dash.h"

#include "common/scene_refs.h"
#include "player/fighter_parts.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

void PlayerDash::onStart() {
  anim = object().animator();
  dashbutton = true;
  // A dash just before the last scene ended would otherwise leave the run
  // poses locked for the whole of this one.
  state::PlayerDash::timeAnim = false;
  state::DashUpgrade::DamageweaponUpgrade = keys::read(world().prefs(), keys::DamageDash);
}

void PlayerDash::onFrame() {
  if (!player::playerActive() || !dashbutton || !world().input().pressed(input::Dash)) return;
  GameObject& fighter = object();
  common::spawnEffect(world(), Effectdash, fighter.position(), 0.0f);
  state::PlayerDash::timeAnim = true;
  invoke(kTimedCalls("timeanim"), kPoseTime);
  state::CamareShake::Shake = true;
  // Straight to the new place, not through the physics step, but never
  // through a wall: the side walls are thinner than a dash is long.
  const float dx = state::PlayerMove::facingRight ? dashspeed : -dashspeed;
  const Vec2 from = fighter.position();
  fighter.setPosition(world().clearMove(fighter, from, from + Vec2{dx, 0.0f}));
  if (anim) anim->setBool(player::kUnarmed.running, true);
  setButtonInteractable(false);
  dashbutton = false;
  // An upgrade of 5 s or more leaves no cooldown: the button is back next frame.
  invoke(kTimedCalls("button"), kCooldown - state::DashUpgrade::DamageweaponUpgrade);
}

void PlayerDash::timeanim() { state::PlayerDash::timeAnim = false; }

void PlayerDash::button() {
  setButtonInteractable(true);
  dashbutton = true;
}

void PlayerDash::setButtonInteractable(bool on) {
  if (auto* o = world().get(dash))
    if (auto* w = o->widget()) w->interactable = on;
}

}  // namespace brawl
