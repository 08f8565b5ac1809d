// When the match is decided for a fighter that plays by the player's rules,
// it stops for good.
#pragma once

namespace brawl::player {

// True once the fighter's side has won or a ball counter has reached 3:
// - collect-the-balls: any fighter holds 3 balls or more;
// - otherwise: every opponent of the slot is dead (for the player: enemy slots
//   1, 2 and 3 in three-against-one and free-for-all, slots 2 and 3 in team
//   mode, where slot 1 fights beside it);
// - in versus also once the round is decided, whoever won it.
bool matchDecidedFor(int slot);
inline bool matchDecidedForPlayer() { return matchDecidedFor(0); }

}  // namespace brawl::player
