// A weapon item lying in the arena: it spins, falls through platforms, lets a
// fighter that holds no weapon take it, and stops for good against a wall. Its
// body's first collider is the circle that rests on the ground; a second,
// trigger collider is where fighters touch it.
#pragma once

#include <array>

#include "platform/registry.h"
#include "platform/world.h"
#include "state/combatants.h"

namespace brawl {

class Pestol : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Playernotcollider"};

  int Speed = 0;  // spin, degrees per second

  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;

  // The item stays where it is: kinematic, still, its circle collider off.
  void Playernotcollider();

  static constexpr float kPlatformProbe = 2.0f;             // how far below a platform counts
  static constexpr std::uint32_t kPlatformMask = 0x20000u;  // layer 17
  static constexpr Vec2 kOutOfArena{0.0f, 5000.0f};
  static constexpr double kWallStopDelay = 0.5;

  // How long a taken item lingers out of sight before it is removed, by the
  // combatant slot that touched it and the part it touched with.
  struct LingerRow {
    double body, head;
  };
  static constexpr std::array<LingerRow, state::kCombatantCount> kLinger{{
      {.body = 1.0, .head = 1.0},
      {.body = 1.0, .head = 1.0},
      {.body = 0.4, .head = 1.0},
      {.body = 1.0, .head = 0.4},
  }};
  static constexpr int kCircle = 0;  // the collider index of the circle

 private:
  Body* rb = nullptr;
};

// Removes the item it sits on after its lifetime, unless it is taken first.
class DestroyWeapons : public Component {
 public:
  // The operations it calls on itself by name after a delay.
  static constexpr TimedCalls kTimedCalls{"Destroy_"};

  float Desroy_ = 20.0f;  // seconds, before the faster-weapons reduction

  void onStart() override;
  void Destroy_();
};

}  // namespace brawl
