// The run behind `brawl balance --level N`: the level it reaches, the coins it
// earned and spent, the upgrades it bought by its rule, and the enemies'
// level-up bonuses, all of them reaching an arena that starts from the store.
#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "platform/world.h"
#include "progression/economy.h"
#include "sim/career.h"
#include "sim_fixture.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

class CareerAt : public ::testing::TestWithParam<int> {};

TEST_P(CareerAt, ReachesTheLevelAndSpendsOnlyWhatItEarned) {
  const int level = GetParam();
  const Career c = careerAt(level);
  EXPECT_EQ(c.level, level);
  EXPECT_GE(c.wins, level);  // one level at most per win
  // Its wallet is what the wins paid less every buy's price, level by level.
  std::int64_t paid = 0;
  for (std::size_t i = 0; i < kUpgradeRows.size(); ++i) {
    const UpgradeRow& r = kUpgradeRows[i];
    EXPECT_LE(c.bought[i], level) << r.className;  // the player's level caps every upgrade
    for (int n = 0; n < c.bought[i]; ++n)
      paid += economy::pricePaid(economy::upgradePrice(n, r.multiplier, r.half));
    float bonus = 0.0f;
    for (int n = 0; n < c.bought[i]; ++n) bonus += r.step;
    EXPECT_EQ(c.bonus[i], bonus) << r.className;
    // Nothing is left that it may buy and could pay: the shop was emptied.
    if (c.bought[i] < level) {
      EXPECT_FALSE(economy::upgradePrice(c.bought[i], r.multiplier, r.half) <
                   static_cast<float>(c.coins))
          << r.className;
    }
  }
  EXPECT_EQ(c.earned - paid, c.coins);
  EXPECT_GE(c.coins, 0);
  // Every level-up made the enemies stronger by its steps.
  float damage = 0.0f, health = 0.0f;
  for (int n = 0; n < level; ++n) {
    damage += 0.1f;
    health += 0.3f;
  }
  EXPECT_EQ(c.enemyDamageUp, damage);
  EXPECT_EQ(c.enemyHealthUp, health);
}

INSTANTIATE_TEST_SUITE_P(Levels, CareerAt, ::testing::Values(0, 1, 5, 10, 30));

TEST(Career, AFurtherRunHasBoughtMore) {
  const Career a = careerAt(10), b = careerAt(30);
  EXPECT_GT(b.wins, a.wins);
  for (std::size_t i = 0; i < kUpgradeRows.size(); ++i)
    EXPECT_GE(b.bought[i], a.bought[i]) << kUpgradeRows[i].className;
  EXPECT_GT(b.bought[1], a.bought[1]);  // health
}

TEST(Career, AnArenaStartedFromItsStoreFightsWithIt) {
  const Career c = careerAt(30);
  ASSERT_GT(c.bonus[1], 0.0f);  // some health was bought
  auto maxima = [](const Career* stored) {
    state::resetAll();
    testing::TempFolder prefs{"brawl-career-"};
    GameConfig config;
    config.prefsDir = prefs.path();
    config.clockStartTicks = 1;
    config.firstScene = 1;
    config.beforeFirstScene = [&](World& w) {
      if (stored) storeCareer(w.prefs(), *stored);
    };
    std::unique_ptr<World> w = makeGame(config);
    w->frame(1.0 / 60.0);
    std::array<float, state::kCombatantCount> out{};
    for (const auto& f : state::kCombatants) out[f.slot] = *f.health;
    const float damageUp = state::EnemyDamage1::DamageUp;
    const int levels = state::LEVELS::Levels;
    w.reset();
    state::resetAll();
    return std::tuple{out, damageUp, levels};
  };
  const auto [fresh, freshDamage, freshLevel] = maxima(nullptr);
  const auto [grown, grownDamage, grownLevel] = maxima(&c);
  EXPECT_EQ(freshLevel, 0);
  EXPECT_EQ(grownLevel, 30);
  EXPECT_FLOAT_EQ(grown[state::kPlayerSlot], fresh[state::kPlayerSlot] + c.bonus[1]);
  for (int slot = 1; slot < state::kCombatantCount; ++slot)
    EXPECT_FLOAT_EQ(grown[slot], fresh[slot] + c.enemyHealthUp) << slot;
  EXPECT_FLOAT_EQ(freshDamage, 0.0f);
  EXPECT_FLOAT_EQ(grownDamage, c.enemyDamageUp);
}

}  // namespace
}  // namespace brawl
