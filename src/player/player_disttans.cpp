#include "player/player_disttans.h"

#include "common/nearest_opponent.h"
#include "player/fighter_parts.h"
#include "state/shared.h"

namespace brawl {

namespace {
constexpr int kCandidates = 3;
}  // namespace

template <int Slot>
void PersonDisttans<Slot>::onStart() {
  if (Dis.size() < kCandidates) Dis.resize(kCandidates, 0.0f);
}

template <int Slot>
void PersonDisttans<Slot>::GoToEneny() {
  *player::Person<Slot>::kSelf.aimTarget = Enemy;
  common::Candidates allowed;
  if (state::versus::on()) {
    // The match's own sides.
    for (int i = 0; i < kCandidates; ++i)
      if (state::opponents(Slot, kSlots[i])) allowed.index[allowed.count++] = i;
  } else {
    // Only the team flag decides: slot 1 is the player's partner in team mode,
    // whether or not three-against-one is on as well.
    allowed = state::Team::_Team ? common::Candidates{.index = {1, 2}, .count = 2}
                                 : common::Candidates{.index = {0, 1, 2}, .count = 3};
  }
  common::chooseNearest(world(), object().position(), target, Dis, Enemy, kSlots, allowed);
}

template class PersonDisttans<0>;
template class PersonDisttans<1>;
template class PersonDisttans<2>;
template class PersonDisttans<3>;

}  // namespace brawl
