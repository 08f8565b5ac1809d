#include "sim/career.h"

#include <cmath>
#include <optional>

#include "platform/prefs.h"
#include "progression/economy.h"
#include "state/combatants.h"
#include "state/keys.h"

namespace brawl {

namespace {

// Level-up increments of every enemy slot, added in single precision one
// level at a time as the XP bar does.
constexpr float kDamageStep = 0.1f;
constexpr float kHealthStep = 0.3f;

constexpr std::array<keys::Key<float>, 3> kEnemyDamageKeys{keys::DamageUp, keys::DamageUp2,
                                                           keys::DamageUp3};

float priceOf(const Career& c, std::size_t row) {
  const UpgradeRow& r = kUpgradeRows[row];
  return economy::upgradePrice(c.bought[row], r.multiplier, r.half);
}

// The shop visit after a win: the cheapest buy it may make, over and over.
void shop(Career& c) {
  while (true) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < kUpgradeRows.size(); ++i) {
      if (c.bought[i] >= c.level) continue;
      const float p = priceOf(c, i);
      if (!(p < static_cast<float>(c.coins))) continue;
      if (!best || p < priceOf(c, *best)) best = i;
    }
    if (!best) return;
    c.coins -= economy::pricePaid(priceOf(c, *best));
    ++c.bought[*best];
    c.bonus[*best] += kUpgradeRows[*best].step;
  }
}

}  // namespace

Career careerAt(std::int32_t level) {
  Career c;
  std::int32_t xp = 0;
  while (c.level < level) {
    const economy::PayoutInputs in{
        .random = kCareerRandom, .hard = 1, .pickups = 0, .levels = c.level, .modeBonus = 0};
    const std::int32_t coins = economy::matchPayout(in, economy::kCoinLevelWeight);
    xp = economy::clamp32(std::int64_t{xp} + economy::matchPayout(in, economy::kXpLevelWeight));
    c.coins = economy::clamp32(std::int64_t{c.coins} + coins);
    c.earned += coins;
    ++c.wins;
    // One level at most per win; what lies above the threshold is lost.
    if (economy::xpThreshold(c.level) <= static_cast<float>(xp)) {
      ++c.level;
      xp = 0;
      c.enemyDamageUp += kDamageStep;
      c.enemyHealthUp += kHealthStep;
    }
    shop(c);
  }
  return c;
}

void storeCareer(Prefs& prefs, const Career& c) {
  keys::write(prefs, keys::Levels, c.level);
  keys::write(prefs, keys::Coin, c.coins);
  for (std::size_t i = 0; i < kUpgradeRows.size(); ++i) {
    const UpgradeRow& r = kUpgradeRows[i];
    keys::write(prefs, r.level, c.bought[i]);
    keys::write(prefs, r.value, c.bonus[i]);
    keys::write(prefs, r.price, priceOf(c, i));
  }
  for (const state::Combatant& e : state::kCombatants) {
    if (e.slot == state::kPlayerSlot) continue;
    keys::write(prefs, e.healthBonusKey, c.enemyHealthUp);
    keys::write(prefs, kEnemyDamageKeys[static_cast<std::size_t>(e.slot - 1)], c.enemyDamageUp);
  }
}

}  // namespace brawl
