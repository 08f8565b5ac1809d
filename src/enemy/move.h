// The movement brain of a computer fighter: stands down once nobody is left to
// fight, runs to the ball, chases and punches when unarmed, keeps a random
// firing distance when armed (and punches when too near to fire with a wall at
// its back), backs away from anything on its head, and turns to face where it
// is heading. It moves the fighter by setting its position.
#pragma once

#include <vector>

#include "enemy/slots.h"
#include "platform/world.h"

namespace brawl::enemy {

template <int Slot>
class EnemyMove : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"_Timeposition", "RendomDis", "timeAttck"};

  static constexpr const SlotRow& kRow = slotRow<Slot>();
  using Shared = SlotState<Slot>;

  // Scene fields.
  float Speed = 8.0f;             // running speed, units per second
  std::vector<ObjectRef> target;  // candidates: the player, then the other enemies
  std::vector<float> Dis;         // their last measured distances
  ObjectRef Enemy;                // the current opponent

  // Working fields.
  int Randomdis = 0;      // the firing distance, redrawn every half second
  bool StopRun2 = false;  // stand-down of the ball mode without the ball-count win

  void onStart() override;
  void onFrame() override;
  void onLate() override;

  // Called by name through timers.
  void _Timeposition() { Shared::Move::positiontme = true; }
  void Timeposition() { Shared::Move::positiontme = false; }
  void RendomDis();
  void timeAttck();
  // Bindable push upward while standing (defined here: clang 14 does not match an
  // out-of-line definition whose constraint names a member).
  void Jump_() requires(kRow.jumpUpForce > 0.0f) {
    if (rb && rb->velocity().y == 0.0f) rb->addForce({0.0f, kRow.jumpUpForce}, ForceMode::Force);
  }

  // The steps of a frame.
  void Win();
  void GoToEneny();
  void balls();
  void RunenemyFire();
  void Runenemy();
  void Attck();

  static constexpr int kRandomdisMin = 4, kRandomdisMax = 15;
  static constexpr double kRandomdisPeriod = 0.5;
  static constexpr double kFirstTurnTick = 5.0;
  static constexpr double kStrikeCooldown = 0.4;
  static constexpr float kStrikeDistance = 2.0f;
  static constexpr float kHeadBackAway = 15.0f;
  static constexpr float kBallNear = 20.0f;
  static constexpr float kBallFar = 1000.0f;
  static constexpr float kFireMin = 1.0f, kFireMax = 20.0f;
  static constexpr float kSpacingBand = 2.0f;

 private:
  Vec2 position() const { return object().position(); }
  Vec2 rbPosition() const;
  GameObject* opponent() const { return world().get(Enemy); }
  bool armed() const { return Shared::Fire::animator; }
  bool active() const { return Shared::Health::StopPlayer; }
  float step() const { return Speed * static_cast<float>(world().time().delta); }
  // A step of the run from `from` toward `to` by `d` (stepToward); walls stop it.
  void stepFrom(Vec2 from, Vec2 to, float d) {
    object().setPosition(world().clearMove(object(), from, stepToward(from, to, d)));
  }
  // Faces a point by x; equal x leaves the facing as it is.
  void faceToward(float x);
  void standStill();
  void runTowardBall(const GameObject& ball);
  void clearIdleOfPose();

  Body* rb = nullptr;
  Animator* anim = nullptr;
  Vec2 localScale{1.0f, 1.0f};
};

template <int Slot>
using EnemyMoveSlot = EnemyMove<Slot>;
using EnmeyMove = EnemyMove<1>;
using EnemyMove1 = EnemyMove<2>;
using EnemyMove2 = EnemyMove<3>;

extern template class EnemyMove<1>;
extern template class EnemyMove<2>;
extern template class EnemyMove<3>;

void registerMoves(ComponentRegistry& r);

}  // namespace brawl::enemy
