// The player's held weapon: it follows the hand, faces with the fighter, turns
// its barrel toward the aim target and fires its projectile at its own rate
// while a fire request is up, one shot of ammunition each. Muzzle flashes
// follow the muzzle of the fighter that fired them.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class PastolFire : public Component {
 public:
  // Scene fields.
  TemplateRef Ammo;           // the projectile
  ObjectRef Shotpoint;        // the barrel's end
  TemplateRef EffectMuzzle;   // the muzzle flash made at each shot
  float StarTimeBtwShot = 0;  // seconds between two shots

  void onStart() override;
  void onFrame() override;

  // One projectile out of the barrel, one shot spent.
  void Fire();

  float cooldown() const { return timeBtwShot; }

  static constexpr std::string_view kHandTag = "PastolPoastion";
  static constexpr double kMuzzleFlashLife = 0.1;

 private:
  ObjectRef Pos;  // the hand anchor
  float timeBtwShot = 0.0f;
  Vec2 localScale{1.0f, 1.0f};
};

class PastolRotation : public Component {
 public:
  void onStart() override;
  void onFixed() override;

  // Points the barrel at the aim target; mirrored when the fighter faces left.
  void GoToEneny();
};

// Keeps a muzzle flash on the muzzle of combatant slot NumperMuzzle - 1.
class Muzzle : public Component {
 public:
  int NumperMuzzle = 0;  // 1 to 4; any other value leaves the object alone

  void onFrame() override;
};

}  // namespace brawl
