// The run, ground jump, air jump, facing and poses of a fighter that plays by
// the player's rules: the player's, and in versus any person's.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

template <int Slot>
class PersonMove : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"TimeDublejump"};

  // Scene fields.
  float Spped = 8.0f;  // run speed; 0 for good once the match is decided
  float Jump = 17.0f;  // jump impulse
  Clip soundjump;
  bool Jumping = false;  // a ground jump waits for the next fixed step

  void onStart() override;
  void onFrame() override;
  void onFixed() override;
  void onLate() override;

  // The on-screen jump control: the air jump, once it is available.
  void DubleJump();
  // Called by name a little after a ground jump: the air jump becomes available.
  void TimeDublejump();

  float wantedVelocityX() const { return dirx; }
  bool airJumpReady() const { return Dublejumb; }

  static constexpr double kAirJumpDelay = 0.2;

 private:
  void _Jump();
  void setPoses(float vy);

  float dirx = 0.0f;
  Body* rb = nullptr;
  Animator* anim = nullptr;
  AudioSourcePart* AS = nullptr;
  Vec2 localScale{1.0f, 1.0f};
  bool Dublejumb = false;
};

using PlayerMove = PersonMove<0>;

extern template class PersonMove<0>;
extern template class PersonMove<1>;
extern template class PersonMove<2>;
extern template class PersonMove<3>;

}  // namespace brawl
