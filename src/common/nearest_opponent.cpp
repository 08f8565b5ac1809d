/*
 * Measures the distance to each allowed candidate, then picks by how many there are: one, two or
 * three. Whether a candidate lives is read from the combatant table through its slot, not from its
 * scene object.
 */
#include "common/nearest_opponent.h"

#include "platform/world.h"
#include "state/combatants.h"

namespace brawl::common {

void chooseNearest(const World& w, Vec2 self, const std::vector<ObjectRef>& target,
                   std::vector<float>& Dis, ObjectRef& Enemy, const std::array<int, 3>& slots,
                   const Candidates& allowed) {
  if (target.size() < 3 || Dis.size() < 3) return;
  // All candidates are checked before any distance is written, so a missing one cannot leave Dis
  // half refreshed.
  for (int n = 0; n < allowed.count; ++n)
    if (!w.get(target[allowed.index[n]])) return;
  for (int n = 0; n < allowed.count; ++n) {
    const int i = allowed.index[n];
    Dis[i] = distance(self, w.get(target[i])->position());
  }
  auto alive = [&](int i) { return state::combatant(slots[i]).living(); };
  // The nearer of two if it lives, else the farther if it lives; a tie keeps
  // the current choice.
  auto nearerOfTwo = [&](int a, int b) {
    if (Dis[a] == Dis[b]) return;
    const int nearer = Dis[a] < Dis[b] ? a : b;
    const int farther = nearer == a ? b : a;
    if (alive(nearer))
      Enemy = target[nearer];
    else if (alive(farther))
      Enemy = target[farther];
  };

  if (allowed.count == 1) {
    if (alive(allowed.index[0])) Enemy = target[allowed.index[0]];
    return;
  }
  if (allowed.count == 2) {
    nearerOfTwo(allowed.index[0], allowed.index[1]);
    return;
  }
  if (allowed.count != 3) return;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    // Only a strict minimum passes. Distances {4, 1, 3} select index 1; if it is dead, indices 2
    // and 0 compete and 2 wins when living. Distances {2, 2, 5} select nobody.
    if (!(Dis[i] < Dis[j] && Dis[i] < Dis[k])) continue;
    if (alive(i))
      Enemy = target[i];
    else
      nearerOfTwo(j, k);
    return;
  }
}

}  // namespace brawl::common
