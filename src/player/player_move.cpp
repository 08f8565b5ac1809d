#include "player/player_move.h"

#include <cmath>

#include "player/fighter_parts.h"
#include "player/freeze_rule.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr float kJumpImpulse = 17.0f;
}  // namespace

void PlayerMove::onStart() {
  rb = object().body();
  anim = object().animator();
  AS = object().audio();
  localScale = object().localScale();
  Jump = kJumpImpulse;
  Jumping = false;
  state::PastolFire::animator = false;
}

void PlayerMove::onFrame() {
  if (player::matchDecidedForPlayer()) {
    state::PastolFire::FirePastol = false;
    Spped = 0.0f;
  }
  if (!rb || !anim) return;
  const float vy = rb->velocity().y;
  if (player::playerActive()) {
    auto& in = world().input();
    dirx = in.axis(input::Horizontal) * Spped;
    // Exactly 0: a body resting or running on flat ground reports no vertical speed.
    if (in.pressed(input::Jump) && vy == 0.0f) Jumping = true;
    setPoses(vy);
  }
  if (state::PlayerHealth::HealthPlayer <= 0.0f) anim->setBool(anim::Death, true);
}

void PlayerMove::setPoses(float vy) {
  const bool armed = state::PastolFire::animator;
  const auto& pose = armed ? player::kArmed : player::kUnarmed;
  const auto& other = armed ? player::kUnarmed : player::kArmed;
  if (!state::PlayerDash::timeAnim) {
    anim->setBool(other.running, false);
    anim->setBool(pose.running, dirx != 0.0f && vy == 0.0f);
  }
  // Only the set that matches the weapon drives the animator.
  anim->setBool(other.jumping, false);
  anim->setBool(other.idle, false);
  anim->setBool(anim::JumpingSwitch, armed);
  if (vy == 0.0f) {
    anim->setBool(pose.jumping, false);
    anim->setBool(pose.idle, true);
    Dublejumb = false;  // back on the ground: the air jump is gone
  } else {
    // Rising shows the jump alone; falling adds the idle flag.
    anim->setBool(pose.jumping, true);
    anim->setBool(pose.idle, vy < 0.0f);
  }
}

void PlayerMove::onFixed() {
  if (!player::playerActive() || !rb) return;
  rb->setVelocity({dirx, rb->velocity().y});
  if (Jumping) {
    world().playClip(object(), soundjump);
    rb->addForce({0.0f, Jump}, ForceMode::Impulse);
    invoke(kTimedCalls("TimeDublejump"), kAirJumpDelay);
    Jumping = false;
  }
}

void PlayerMove::onLate() {
  if (dirx > 0.0f) state::PlayerMove::facingRight = true;
  if (dirx < 0.0f) state::PlayerMove::facingRight = false;
  const float x = std::abs(localScale.x);
  localScale.x = state::PlayerMove::facingRight ? x : -x;
  object().setLocalScale(localScale);
}

void PlayerMove::TimeDublejump() { Dublejumb = true; }

void PlayerMove::DubleJump() {
  // A held (dead or not yet released) fighter makes no air jump either.
  if (Dublejumb && player::playerActive()) _Jump();
}

void PlayerMove::_Jump() {
  if (!rb) return;
  world().playClip(object(), soundjump);
  // The air jump's height does not depend on how fast the fighter falls.
  rb->setVelocity({rb->velocity().x, 0.0f});
  rb->addForce({0.0f, Jump}, ForceMode::Impulse);
  state::PlayerDublejump::Duble_jump = true;
  Dublejumb = false;
  const auto& pose = state::PastolFire::animator ? player::kArmed : player::kUnarmed;
  if (anim) anim->setBool(pose.jumping, true);
}

}  // namespace brawl
