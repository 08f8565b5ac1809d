// The player's pick-up: touching a weapon item while unarmed creates the held
// weapon with the catalogue's ammunition and pays the pick-up's XP and coins;
// running out of shots or dying drops it. The HUD shows shots left / given.
#pragma once

#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class WeaponTake : public Component {
 public:
  // Scene fields.
  std::vector<ObjectRef> pos;       // pos[0]: where a taken weapon appears
  std::vector<TemplateRef> Weapon;  // held-weapon templates, in catalogue order
  ObjectRef AmmoAmount;             // HUD text

  void onStart() override;
  void onFrame() override;
  void onTrigger(const Contact& c) override;

  // Clears the player's held-weapon state; the held weapon removes itself.
  void Dropweapon();

  int ammoGiven() const { return AmmoAmountMax; }

 private:
  int AmmoAmountMax = 0;  // the shots the current weapon came with
  bool Pastol = false;    // a weapon was just taken: latch AmmoAmountMax next frame
};

}  // namespace brawl
