#include "enemy/jump.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace brawl::enemy {

template <int Slot>
void EnemyJumpSlot<Slot>::onStart() {
  rb = object().body();
  anim = object().animator();
  JumpSpeed = kJumpSpeed;
  Jumpanim = false;
  DubleJumpStop = true;
  Shared::Jump::Jump = false;
  Shared::Jump::Jump2 = false;
  restartStallWatch(kNotWatching);
  drifting_ = false;
  driftRight_ = !Shared::Move::facingRight;  // the first drift goes the way it faces
}

template <int Slot>
bool EnemyJumpSlot<Slot>::ISHittingWall() const {
  const GameObject* from = world().get(PoaintJump);
  const GameObject* to = world().get(PoaintJump2);
  if (!from || !to) return false;
  return world().physics().lineHits(from->position(), to->position(), maskBits(IsGround));
}

template <int Slot>
bool EnemyJumpSlot<Slot>::OSNearEdge() const {
  const GameObject* from = world().get(PoaintJump);
  if (!from) return false;
  const Vec2 p = from->position();
  return !world().physics().lineHits(p, p + Vec2{0.0f, -kLedgeProbe}, maskBits(IsGround));
}

template <int Slot>
void EnemyJumpSlot<Slot>::onFixed() {
  if (Shared::Health::StopPlayer && !state::Winner::StopWin) {
    const bool wall = ISHittingWall();
    if (wall || OSNearEdge()) Shared::Jump::Jump = true;
    if (wall && !DubleJumpStop && vy() < kWallJumpFallSpeed) Shared::Jump::Jump2 = true;
    Jump1();
    Jump2_();
    Shared::Jump::NoLineOfFire = lineOfFireBlocked();
    if (chaseStalled()) StallJump();
  } else {
    // Held, dead or done: the watch starts afresh when the fighter acts again.
    Shared::Jump::NoLineOfFire = false;
    restartStallWatch(kNotWatching);
  }
  // The drift ends where the stall jump lands.
  if (drifting_ && rb && vy() == 0.0f) {
    rb->setVelocity({0.0f, 0.0f});
    drifting_ = false;
  }
  if constexpr (kRow.jumpAnimationInFixedStep) animateJump();
}

template <int Slot>
void EnemyJumpSlot<Slot>::onFrame() {
  animateJump();
  if (vy() == 0.0f) clearJumpPoses();
}

template <int Slot>
bool EnemyJumpSlot<Slot>::spend(bool& request, bool canPush, float impulse) {
  if (!request) {
    clearJumpPoses();
    return false;
  }
  Jumpanim = true;
  request = false;
  if (!rb || !canPush) return false;
  rb->addForce({0.0f, impulse}, ForceMode::Impulse);
  setJumpPoses();
  return true;
}

template <int Slot>
void EnemyJumpSlot<Slot>::Jump1() {
  // Only from a standstill: the first jump of a life needs the fighter resting.
  if (spend(Shared::Jump::Jump, vy() == 0.0f, JumpSpeed)) DubleJumpStop = false;
}

template <int Slot>
void EnemyJumpSlot<Slot>::Jump2_() {
  if (!spend(Shared::Jump::Jump2, vy() < 0.0f, 2.0f * JumpSpeed)) return;
  if (const GameObject* at = world().get(PointJumpEffect))
    spawnEffect(world(), EffectDubleJump, at->position());
  DubleJumpStop = true;  // one wall jump per ground jump
}

template <int Slot>
bool EnemyJumpSlot<Slot>::lineOfFireBlocked() const {
  const GameObject* opponent = world().get(Shared::Aim::Enemy);
  if (!Shared::AttckFire::StopRunToEnemy || !opponent) return false;
  return world().physics().lineHits(object().position(), opponent->position(), maskBits(IsGround));
}

template <int Slot>
bool EnemyJumpSlot<Slot>::chaseStalled() {
  const GameObject* opponent = world().get(Shared::Aim::Enemy);
  // Only a chase on foot: armed spacing, runs to weapons and balls, and the
  // stand-down move the fighter on purpose. An armed fighter whose shots would
  // only hit the ground chases like an unarmed one.
  const bool chasing =
      opponent && (!Shared::AttckFire::StopRunToEnemy || Shared::Jump::NoLineOfFire) &&
      !Shared::AttckFire::RunToWeapon && !Shared::Move::BallsDis && !Shared::Move::StopRun;
  const float d = opponent ? distance(object().position(), opponent->position()) : 0.0f;
  if (!chasing || d < kStrikeDistance || d <= stallDistance_ - kStallProgress) {
    restartStallWatch(d);
    return false;
  }
  if (world().time().time - stallSince_ < kStallTime) return false;
  restartStallWatch(d);
  return true;
}

template <int Slot>
void EnemyJumpSlot<Slot>::restartStallWatch(float distance) {
  stallSince_ = world().time().time;
  stallDistance_ = distance;
}

template <int Slot>
void EnemyJumpSlot<Slot>::StallJump() {
  if (!rb || OSNearEdge()) return;  // nothing under the probe to jump from
  // Off to one side of the opponent, or under it, the chase itself steers the
  // jump toward it.
  const GameObject* opponent = world().get(Shared::Aim::Enemy);
  const Vec2 own = object().position();
  const bool straightOver = opponent && opponent->position().y < own.y &&
                            std::fabs(opponent->position().x - own.x) < kStallDriftWithin;
  float drift = 0.0f;
  if (straightOver) {
    driftRight_ = !driftRight_;
    drift = driftRight_ ? kStallDrift : -kStallDrift;
  }
  drifting_ = straightOver;
  // High enough for an opponent standing above, up to a wall jump's push.
  float push = JumpSpeed;
  if (opponent && opponent->position().y > own.y) {
    const float rise = opponent->position().y - own.y + kStallJumpClearance;
    const float g = std::fabs(world().physics().gravity().y);
    push = std::clamp(rb->mass() * std::sqrt(2.0f * g * rise), JumpSpeed, 2.0f * JumpSpeed);
  }
  rb->setVelocity({drift, 0.0f});
  rb->addForce({0.0f, push}, ForceMode::Impulse);
  Jumpanim = true;
  setJumpPoses();
  DubleJumpStop = false;
}

template <int Slot>
void EnemyJumpSlot<Slot>::setJumpPoses() {
  const bool pose = armed();
  setBool(anim, anim::IsJumpingPastol, pose);
  setBool(anim, anim::isJumping, !pose);
  setBool(anim, anim::JumpingSwitch, pose);
}

template <int Slot>
void EnemyJumpSlot<Slot>::clearJumpPoses() {
  setBool(anim, anim::IsJumpingPastol, false);
  setBool(anim, anim::isJumping, false);
}

template <int Slot>
void EnemyJumpSlot<Slot>::animateJump() {
  if (!Jumpanim) return;
  setJumpPoses();
  setBool(anim, armed() ? anim::isIdleing : anim::IsIdelWeapon, false);
  if (vy() == 0.0f) Jumpanim = false;
}

template class EnemyJumpSlot<1>;
template class EnemyJumpSlot<2>;
template class EnemyJumpSlot<3>;

void registerJumps(ComponentRegistry& r) {
  forEachSlot([&]<int Slot>() {
    using J = EnemyJumpSlot<Slot>;
    r.add<J>(std::string(J::Shared::Jump::kClass))
        .field("JumpSpeed", &J::JumpSpeed)
        .field("PoaintJump", &J::PoaintJump)
        .field("PoaintJump2", &J::PoaintJump2)
        .field("IsGround", &J::IsGround)
        .field("EffectDubleJump", &J::EffectDubleJump)
        .field("PointJumpEffect", &J::PointJumpEffect)
        .op("Jump1", &J::Jump1)
        .op("Jump2_", &J::Jump2_);
  });
}

}  // namespace brawl::enemy
