// A computer fighter jumps by itself: over walls and ledges its probes find
// ahead, once off a wall while sliding down it fast, and out of a chase that
// has stopped getting anywhere (an opponent on a ledge above, two fighters
// holding each other off under a third). It also keeps the jump poses in step
// with its vertical motion.
#pragma once

#include <limits>

#include "enemy/slots.h"
#include "platform/world.h"

namespace brawl::enemy {

template <int Slot>
class EnemyJumpSlot : public Component {
 public:
  static constexpr const SlotRow& kRow = slotRow<Slot>();
  using Shared = SlotState<Slot>;

  // Scene fields.
  float JumpSpeed = kJumpSpeed;  // the jump impulse; the start sets it, whatever the scene says
  ObjectRef PoaintJump;          // probe point in front of the fighter, start of both probes
  ObjectRef PoaintJump2;         // end of the wall probe
  int IsGround = 0;              // layer mask of ground and walls
  TemplateRef EffectDubleJump;   // spawned at PointJumpEffect by a wall jump
  ObjectRef PointJumpEffect;

  // Working fields.
  bool Jumpanim = false;      // a jump is under way, for the poses
  bool DubleJumpStop = true;  // no wall jump allowed

  void onStart() override;
  void onFixed() override;
  void onFrame() override;

  bool ISHittingWall() const;
  bool OSNearEdge() const;
  void Jump1();
  void Jump2_();
  // The way out of a stalled chase: a jump from the ground or from just above
  // it (a chase toward an opponent overhead lifts the fighter off its feet),
  // which the chase then steers toward the opponent. It is high enough to
  // clear the height the opponent stands above it, between a jump's push and
  // a wall jump's. Nearly straight over an opponent below, the chase has
  // nothing sideways to give, so the jump drifts sideways itself, the other
  // way each time, until it lands: the way down, off the end of what it
  // stands on, is found by trying both sides.
  void StallJump();

  static constexpr float kJumpSpeed = 17.0f;
  static constexpr float kLedgeProbe = 2.0f;
  static constexpr float kWallJumpFallSpeed = -8.0f;
  // A chase is stalled when, for kStallTime, the unarmed fighter got no
  // kStallProgress nearer to an opponent it cannot yet strike.
  static constexpr double kStallTime = 1.5;
  static constexpr float kStallProgress = 0.5f;
  static constexpr float kStrikeDistance = 2.0f;
  static constexpr float kStallJumpClearance = 1.5f;  // above the opponent's height
  static constexpr float kStallDrift = 9.0f;          // sideways speed of a stall jump ...
  static constexpr float kStallDriftWithin = 1.5f;    // ... this near straight over an opponent

 private:
  float vy() const { return rb ? rb->velocity().y : 0.0f; }
  bool armed() const { return Shared::Fire::animator; }
  // Spends a jump request: without one the jump poses drop; with one the
  // push is applied when `canPush`. True when it pushed.
  bool spend(bool& request, bool canPush, float impulse);
  void setJumpPoses();
  void clearJumpPoses();
  void animateJump();
  // Armed, with ground between it and its opponent.
  bool lineOfFireBlocked() const;
  // True once the chase has been stalled for kStallTime; then it starts over.
  bool chaseStalled();
  // Starts a stretch at this distance; kNotWatching: at the next chase step.
  void restartStallWatch(float distance);
  static constexpr float kNotWatching = std::numeric_limits<float>::infinity();

  Body* rb = nullptr;
  Animator* anim = nullptr;
  double stallSince_ = 0.0;     // start of the current stretch without progress
  float stallDistance_ = 0.0f;  // the opponent's distance at its start
  bool drifting_ = false;       // a stall jump's sideways drift is on
  bool driftRight_ = false;     // the side of the last stall jump
};

// The family's template carries the suffix "Slot": the game gives the plain
// name to its slot-1 class.
using EnemyJump = EnemyJumpSlot<1>;
using EnemyJump1 = EnemyJumpSlot<2>;
using EnemyJump2 = EnemyJumpSlot<3>;

extern template class EnemyJumpSlot<1>;
extern template class EnemyJumpSlot<2>;
extern template class EnemyJumpSlot<3>;

void registerJumps(ComponentRegistry& r);

}  // namespace brawl::enemy
