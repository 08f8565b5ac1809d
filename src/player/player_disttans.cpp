#include "player/player_disttans.h"

#include "player/combatants.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr int kCandidates = 3;
// Candidate i is enemy slot i + 1.
bool living(int candidate) { return player::combatantHealth(candidate + 1) > 0.0f; }
}  // namespace

void PlayerDisttans::onStart() {
  if (Dis.size() < kCandidates) Dis.resize(kCandidates, 0.0f);
}

void PlayerDisttans::nearerOfTwo(int a, int b) {
  if (Dis[a] == Dis[b]) return;
  const int nearer = Dis[a] < Dis[b] ? a : b;
  const int farther = nearer == a ? b : a;
  if (living(nearer))
    Enemy = target[nearer];
  else if (living(farther))
    Enemy = target[farther];
}

void PlayerDisttans::GoToEneny() {
  state::PastolRotation::Enemy = Enemy;
  if (target.size() < kCandidates || Dis.size() < kCandidates) return;
  // Slot 1 is the player's partner in team mode.
  const int first = state::Team::_Team ? 1 : 0;
  const Vec2 self = object().position();
  for (int i = first; i < kCandidates; ++i) {
    const GameObject* t = world().get(target[i]);
    if (!t) return;
    Dis[i] = distance(self, t->position());
  }
  if (first == 1) {
    nearerOfTwo(1, 2);
    return;
  }
  for (int i = 0; i < kCandidates; ++i) {
    const int j = (i + 1) % kCandidates, k = (i + 2) % kCandidates;
    if (!(Dis[i] < Dis[j] && Dis[i] < Dis[k])) continue;
    if (living(i))
      Enemy = target[i];
    else
      nearerOfTwo(j, k);
    return;
  }
}

}  // namespace brawl
