// Damage dealt when one of the player's hit boxes touches an enemy: the fist's
// contact (the melee upgrade alone, on every touch) and a one-hit box that
// ends itself after its first hit.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class AttackMeleeDamage : public Component {
 public:
  void onStart() override;
  void onTrigger(const Contact& c) override;
};

class Playerdamage : public Component {
 public:
  // Scene fields.
  float Damage = 0.0f;      // a body hit
  float DamageHead = 0.0f;  // added for a head hit
  bool Stop = false;        // the hit has been dealt

  void onStart() override;
  void onTrigger(const Contact& c) override;

  // Ends the hit box: its collider off, no further hit.
  void Box();

 private:
  Body* box = nullptr;
};

}  // namespace brawl
