// What a run of wins leaves in the store by the time it reaches a level: the
// enemies' level-up bonuses as the level-ups add them, and the upgrades its
// earnings could buy. `brawl balance --level N` plays with it.
//
// The run: it starts with an empty wallet (a new player's first scene is the
// menu), wins every match it plays, and each win pays the payout of a normal
// match with the random part at its middle (500) and no pick-up share. After
// every win it goes to the shop and buys, again and again, the cheapest
// upgrade it may (below its level) and can pay (the price under the wallet),
// the shop's order breaking a tie; then it plays on.
#pragma once

#include <array>
#include <cstdint>

#include "progression/upgrade_shop.h"

namespace brawl {

class Prefs;

struct Career {
  std::int32_t level = 0;
  std::int32_t wins = 0;                                   // matches won on the way
  std::int64_t earned = 0;                                 // coins paid by those wins
  std::int32_t coins = 0;                                  // what is left in the wallet
  std::array<std::int32_t, kUpgradeRows.size()> bought{};  // per shop row
  std::array<float, kUpgradeRows.size()> bonus{};          // the bonus each row's buys add up to
  float enemyDamageUp = 0.0f;                              // each enemy slot's bonus to every hit
  float enemyHealthUp = 0.0f;                              // ... and to its maximum health
};

// The random part of a payout the run counts with.
inline constexpr std::int32_t kCareerRandom = 500;

Career careerAt(std::int32_t level);

// Stores what the run left: the level, the wallet, every upgrade's level,
// bonus and next price, and the enemies' bonuses under their three keys.
void storeCareer(Prefs& prefs, const Career& c);

}  // namespace brawl
