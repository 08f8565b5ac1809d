// The held minigun's barrels spin while its holder asks it to fire: the
// animator bool "Mingun" follows the holder's fire request. One class per
// holder, by combatant slot.
#pragma once

#include <array>
#include <string_view>

#include "common/scene_refs.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "state/combatants.h"

namespace brawl {

template <int Slot>
class MingunAnimSlot : public Component {
 public:
  static constexpr std::array<std::string_view, state::kCombatantCount> kClasses{
      "MingunAnim", "MingunAnim1", "MingunAnim2", "MingunAnim3"};
  static constexpr std::string_view kClass = kClasses[Slot];
  static constexpr std::string_view kSpin = "Mingun";

  void onStart() override { Anim = object().animator(); }
  void onFrame() override { common::setBool(Anim, kSpin, *state::combatant<Slot>().fireRequest); }

 private:
  Animator* Anim = nullptr;
};

// The family's template carries the suffix "Slot": the game gives the plain
// name to the player's class.
using MingunAnim = MingunAnimSlot<0>;
using MingunAnim1 = MingunAnimSlot<1>;
using MingunAnim2 = MingunAnimSlot<2>;
using MingunAnim3 = MingunAnimSlot<3>;

void registerMingunAnims(ComponentRegistry& r);

}  // namespace brawl
