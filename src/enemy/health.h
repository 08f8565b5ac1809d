// A computer fighter's health: its maximum from upgrades, level-ups and the
// one-shot mode, the bar that follows it, death (hidden, not hittable, held)
// and the revival the respawn logic asks for.
#pragma once

#include "enemy/slots.h"
#include "platform/world.h"

namespace brawl::enemy {

template <int Slot>
class EnemyHealthSlot : public Component {
 public:
  using Shared = SlotState<Slot>;
  static constexpr const state::Combatant& kSelf = Shared::kSelf;

  // Scene fields.
  ObjectRef Health;          // the bar widget: maximum and value
  float MaxHealth = 100.0f;  // base maximum health
  ObjectRef HealthSlider;    // the bar's object, shown and hidden as a whole
  ObjectRef HealthPos;       // the bar's placement ...
  ObjectRef Pos;             // ... follows this point on the fighter
  ObjectRef Head;            // the head hit box
  int Isground = 0;          // layer mask of the ground check
  TemplateRef EffectDeath;

  void onStart() override;
  void onFrame() override;

  // Sets the maximum and fills health to it.
  void _Health();
  // Starts the revival (once at a time).
  void ReHealth();
  // Ground lies within 3 units below the fighter.
  bool OSNearEdge() const;
  // The body collider and the head back on.
  void Col();

  float maxHealth() const { return maxHealth_; }

  static constexpr float kGroundProbe = 3.0f;
  static constexpr double kRevivalDelay = 0.1;

 private:
  Sequence revival();
  void showSprite(bool on);

  Sprite* Rp = nullptr;
  Animator* anim = nullptr;
  float maxHealth_ = 0.0f;
  bool reviving_ = false;
};

// The family's template carries the suffix "Slot": the game gives the plain
// name to its slot-1 class.
using EnemyHealth = EnemyHealthSlot<1>;
using EnemyHealth1 = EnemyHealthSlot<2>;
using EnemyHealth2 = EnemyHealthSlot<3>;

extern template class EnemyHealthSlot<1>;
extern template class EnemyHealthSlot<2>;
extern template class EnemyHealthSlot<3>;

void registerHealths(ComponentRegistry& r);

}  // namespace brawl::enemy
