// A computer fighter jumps by itself: over walls and ledges its probes find
// ahead, and once off a wall while sliding down it fast. It also keeps the jump
// poses in step with its vertical motion.
#pragma once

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

  static constexpr float kJumpSpeed = 17.0f;
  static constexpr float kLedgeProbe = 2.0f;
  static constexpr float kWallJumpFallSpeed = -8.0f;

 private:
  float vy() const { return rb ? rb->velocity().y : 0.0f; }
  bool armed() const { return Shared::Fire::animator; }
  // Spends a jump request: without one the jump poses drop; with one the
  // push is applied when `canPush`. True when it pushed.
  bool spend(bool& request, bool canPush, float impulse);
  void setJumpPoses();
  void clearJumpPoses();
  void animateJump();

  Body* rb = nullptr;
  Animator* anim = nullptr;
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
