// The player's health, held state, health bar, death and revival.
#pragma once

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class PlayerHealth : public Component {
 public:
  // Scene fields.
  ObjectRef Health;          // the bar widget: its maximum is the maximum health
  float MaxHealth = 100.0f;  // base maximum health
  ObjectRef HealthSlider;    // the bar's object, hidden while dead
  ObjectRef HealthPos;       // the bar's anchor ...
  ObjectRef Pos;             // ... follows this point above the fighter
  ObjectRef Head;            // the head hit box
  int Isground = 0;          // layer mask of what counts as ground
  TemplateRef EffectDeath;

  void onStart() override;
  void onFrame() override;

  // Sets the maximum health from the upgrade and the one-shot mode and fills
  // health to it.
  void _Health();
  // Ground lies within 3 units below the fighter.
  bool OSNearEdge() const;
  // The body collider and the head hit box back on.
  void Col();
  // The revival: idle, unarmed and active again a moment after the request.
  Sequence ReHealth();

  float maxHealth() const { return maxHealth_; }

 private:
  void setEnabledParts(bool on);

  Sprite* Rp = nullptr;
  float maxHealth_ = 0.0f;
};

}  // namespace brawl
