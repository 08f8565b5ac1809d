// When the match is decided for the player, its fighter stops for good.
#pragma once

namespace brawl::player {

// True once the player's side has won or a ball counter has reached 3:
// - collect-the-balls: any fighter holds 3 balls or more;
// - three-against-one or free-for-all: enemy slots 1, 2 and 3 are all dead;
// - team: enemy slots 2 and 3 are dead (slot 1 fights beside the player).
bool matchDecidedForPlayer();

}  // namespace brawl::player
