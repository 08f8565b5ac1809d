// The choice of the fighter to fight or aim at, which the player's aim target
// and every enemy's opponent share: among the candidates the mode allows, the
// nearest living one. An exact tie keeps the current choice, a dead fighter is
// never newly chosen, and with nobody living the last choice stays.
#pragma once

#include <array>
#include <vector>

#include "platform/types.h"

namespace brawl {
class World;
}

namespace brawl::common {

// The candidates the current mode allows, as indices into `target`.
struct Candidates {
  std::array<int, 3> index{};
  int count = 0;
};

// Re-chooses `Enemy` among `target` as seen from `self`: `slots[i]` is the
// combatant slot of target[i]. Refreshes the distances of the allowed
// candidates in `Dis`. A missing candidate object, or tables shorter than
// three, leave everything as it was.
void chooseNearest(const World& w, Vec2 self, const std::vector<ObjectRef>& target,
                   std::vector<float>& Dis, ObjectRef& Enemy, const std::array<int, 3>& slots,
                   const Candidates& allowed);

}  // namespace brawl::common
