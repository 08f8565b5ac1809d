/*
 * Registers one barrel-spin component per combatant slot, each under its own class name from
 * kClasses.
 */
#include "weapons/mingun_anim.h"

#include <string>
#include <utility>

namespace brawl {

void registerMingunAnims(ComponentRegistry& r) {
  [&]<int... S>(std::integer_sequence<int, S...>) {
    (r.add<MingunAnimSlot<S>>(std::string(MingunAnimSlot<S>::kClass)), ...);
  }
  (std::make_integer_sequence<int, state::kCombatantCount>{});
}

}  // namespace brawl
