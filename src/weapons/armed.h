// Whether a fighter holds a weapon, by combatant slot (0 the player, 1 to 3 the
// enemies): the shared "numperweapon" of its firing class.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "state/shared.h"

namespace brawl::weapons {

inline std::int32_t& numperweapon(int slot) {
  static constexpr auto kFlags = []<int... S>(std::integer_sequence<int, S...>) {
    return std::array<std::int32_t*, sizeof...(S)>{&state::PastolFireSlot<S>::numperweapon...};
  }
  (std::make_integer_sequence<int, 4>{});
  return *kFlags.at(static_cast<std::size_t>(slot));
}

}  // namespace brawl::weapons
