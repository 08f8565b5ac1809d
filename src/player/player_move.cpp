#include "player/player_move.h"

#include <cmath>

#include "player/fighter_parts.h"
#include "player/freeze_rule.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr float kJumpImpulse = 17.0f;
}  // namespace

template <int Slot>
void PersonMove<Slot>::onStart() {
  rb = object().body();
  anim = object().animator();
  AS = object().audio();
  localScale = object().localScale();
  Jump = kJumpImpulse;
  Jumping = false;
  *player::Person<Slot>::kSelf.armed = false;
}

template <int Slot>
void PersonMove<Slot>::onFrame() {
  using Me = player::Person<Slot>;
  using In = player::Controls<Slot>;
  if (player::matchDecidedFor(Slot)) {
    *Me::kSelf.fireRequest = false;
    Spped = 0.0f;
  }
  if (!rb || !anim) return;
  // A recorded jump press is also the on-screen control's call for the air jump.
  if (In::jumpPressedByRecord()) DubleJump();
  const float vy = rb->velocity().y;
  if (Me::active()) {
    dirx = In::axis(world()) * Spped;
    // Exactly 0: a body resting or running on flat ground reports no vertical speed.
    if (In::pressed(world(), input::Jump) && vy == 0.0f) Jumping = true;
    setPoses(vy);
  }
  if (*Me::kSelf.health <= 0.0f) anim->setBool(anim::Death, true);
}

template <int Slot>
void PersonMove<Slot>::setPoses(float vy) {
  using Me = player::Person<Slot>;
  const bool armed = *Me::kSelf.armed;
  const auto& pose = armed ? player::kArmed : player::kUnarmed;
  const auto& other = armed ? player::kUnarmed : player::kArmed;
  if (!Me::dashing()) {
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

template <int Slot>
void PersonMove<Slot>::onFixed() {
  if (!player::Person<Slot>::active() || !rb) return;
  rb->setVelocity({dirx, rb->velocity().y});
  if (Jumping) {
    world().playClip(object(), soundjump);
    rb->addForce({0.0f, Jump}, ForceMode::Impulse);
    invoke(kTimedCalls("TimeDublejump"), kAirJumpDelay);
    Jumping = false;
  }
}

template <int Slot>
void PersonMove<Slot>::onLate() {
  bool& facingRight = *player::Person<Slot>::kSelf.facingRight;
  if (dirx > 0.0f) facingRight = true;
  if (dirx < 0.0f) facingRight = false;
  const float x = std::abs(localScale.x);
  localScale.x = facingRight ? x : -x;
  object().setLocalScale(localScale);
}

template <int Slot>
void PersonMove<Slot>::TimeDublejump() {
  Dublejumb = true;
}

template <int Slot>
void PersonMove<Slot>::DubleJump() {
  // A held (dead or not yet released) fighter makes no air jump either.
  if (Dublejumb && player::Person<Slot>::active()) _Jump();
}

template <int Slot>
void PersonMove<Slot>::_Jump() {
  if (!rb) return;
  world().playClip(object(), soundjump);
  // The air jump's height does not depend on how fast the fighter falls.
  rb->setVelocity({rb->velocity().x, 0.0f});
  rb->addForce({0.0f, Jump}, ForceMode::Impulse);
  player::Person<Slot>::airJumped() = true;
  Dublejumb = false;
  const auto& pose = *player::Person<Slot>::kSelf.armed ? player::kArmed : player::kUnarmed;
  if (anim) anim->setBool(pose.jumping, true);
}

template class PersonMove<0>;
template class PersonMove<1>;
template class PersonMove<2>;
template class PersonMove<3>;

}  // namespace brawl
