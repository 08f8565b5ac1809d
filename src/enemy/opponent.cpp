/*
 * Turns the current match mode into a set of candidate indices and hands it to the
 * nearest-opponent rule, with both templates instantiated here for slots 1 to 3.
 */
#include "enemy/opponent.h"

#include "platform/world.h"

namespace brawl::enemy {

template <int Slot>
OpponentSet opponentsNow() {
  OpponentSet now;
  // Stores the index i, not the combatant slot: for enemy slot 2 the candidates are 0, 1 and 3, so
  // index 2 means slot 3.
  for (int i = 0; i < 3; ++i)
    if (state::opponents(Slot, kCandidates<Slot>[i])) now.index[now.count++] = i;
  return now;
}

template <int Slot>
void chooseOpponent(const World& w, Vec2 self, const std::vector<ObjectRef>& target,
                    std::vector<float>& Dis, ObjectRef& Enemy) {
  common::chooseNearest(w, self, target, Dis, Enemy, kCandidates<Slot>, opponentsNow<Slot>());
}

#define BRAWL_ENEMY_OPPONENT(S)                                                      \
  template OpponentSet opponentsNow<S>();                                            \
  template void chooseOpponent<S>(const World&, Vec2, const std::vector<ObjectRef>&, \
                                  std::vector<float>&, ObjectRef&);
BRAWL_ENEMY_OPPONENT(1)
BRAWL_ENEMY_OPPONENT(2)
BRAWL_ENEMY_OPPONENT(3)
#undef BRAWL_ENEMY_OPPONENT

}  // namespace brawl::enemy
