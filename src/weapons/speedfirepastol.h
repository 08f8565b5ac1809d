// A projectile of the player's weapon: it flies straight along the barrel line
// it was fired on, sounds at launch and where it ends, and ends on an enemy the
// player fights, a wall or a platform, leaving an effect, or when its lifetime
// is up. Its damage is dealt by the damage components beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class Speedfirepastol : public Component {
 public:
  // Scene fields.
  float Speed = 0.0f;     // the flight speed is 10 less
  float lifeTime = 1.0f;  // seconds
  // Effects of a hit on enemy slot 1, 2, 3 and on a wall or platform.
  std::vector<TemplateRef> destroyEffect;
  Clip SoundFire;

  bool Stop = false;  // ending has begun

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;

  // Ends the projectile: its sound where it is, its sprite hidden, removed
  // shortly after. DestroyAmmo2 also switches its collider off at once.
  void DestroyAmmo();
  void DestroyAmmo2();
  void Destroy2();

  bool right() const { return Right; }

  static constexpr float kSpeedOffset = 10.0f;
  static constexpr double kRemoveAfter = 0.3;

  // The destroyEffect of a hit on a wall or a platform (enemy slot s: s - 1).
  static constexpr int kWallEffect = 3;

 private:
  void effect(int index);

  Sprite* SP = nullptr;
  Body* Box = nullptr;
  bool Right = true;
  std::uint32_t stopMask = 0;  // what the flight may not pass through in one step
};

}  // namespace brawl
