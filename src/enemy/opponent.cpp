#include "enemy/opponent.h"

#include "platform/world.h"

namespace brawl::enemy {

template <int Slot>
OpponentSet opponentsNow() {
  OpponentSet now;
  for (int i = 0; i < 3; ++i)
    if (state::opponents(Slot, kCandidates<Slot>[i])) now.index[now.count++] = i;
  return now;
}

template <int Slot>
void chooseOpponent(const World& w, Vec2 self, const std::vector<ObjectRef>& target,
                    std::vector<float>& Dis, ObjectRef& Enemy) {
  if (target.size() < 3 || Dis.size() < 3) return;
  const OpponentSet now = opponentsNow<Slot>();
  for (int n = 0; n < now.count; ++n)
    if (!w.get(target[now.index[n]])) return;
  for (int n = 0; n < now.count; ++n) {
    const int i = now.index[n];
    Dis[i] = distance(self, w.get(target[i])->position());
  }
  auto alive = [&](int i) { return state::combatant(kCandidates<Slot>[i]).living(); };
  // The nearer of two if it lives, else the farther if it lives; a tie keeps
  // the current opponent.
  auto nearerOfTwo = [&](int a, int b) {
    if (Dis[a] == Dis[b]) return;
    const int nearer = Dis[a] < Dis[b] ? a : b;
    const int farther = nearer == a ? b : a;
    if (alive(nearer))
      Enemy = target[nearer];
    else if (alive(farther))
      Enemy = target[farther];
  };

  if (now.count == 1) {
    if (alive(0)) Enemy = target[0];
    return;
  }
  if (now.count == 2) {
    nearerOfTwo(now.index[0], now.index[1]);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    if (!(Dis[i] < Dis[j] && Dis[i] < Dis[k])) continue;
    if (alive(i))
      Enemy = target[i];
    else
      nearerOfTwo(j, k);
    return;
  }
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
