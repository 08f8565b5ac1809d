// The wallet and the XP levels: thresholds and level terms, the match payout
// (running, frozen at the win, credited once while the player is active), the
// level-up that drops surplus XP and strengthens the enemies, the stored keys
// with their two different absent wallets, the texts, and the arena coins.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/components.h"
#include "match_rig.h"
#include "platform/world.h"
#include "progression/wallet.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

// Runs the wallet and level components frame by frame and compares the shared state, the stored
// keys and the texts on the widgets. The components and the tests meet in static state, so the rig
// resets it before and after each use. Stored values must be in place before the first frame,
// which loads them; flags and pick-ups are set between frames. Several results arrive a frame
// late, which is why the number of frames run before a check matters. The last tests cover the
// shop's view of the wallet and the coins lying in the arena.
constexpr double kDt = 1.0 / 60.0;
// What the wallet holds after the first arena frame when no Coin key is stored. The win tests
// expect the payout on top of it.
constexpr std::int32_t kStartingPurse = 83'886'080;

// The name is how the tests find the widget again, so it must be unique within its world.
ObjectRef label(World& w, const std::string& name, WidgetKind kind = WidgetKind::Text) {
  GameObject& o = w.create(name);
  o.addWidget({.kind = kind});
  return o.ref();
}

// An arena HUD: CoinLevels and LEVELS with their widgets, the player active,
// normal difficulty, and whatever the store holds before the first frame.
struct WalletRig {
  World w;
  // Both components belong to the Hud object in w, so these pointers are good for as long as the
  // rig is.
  CoinLevels* coins = nullptr;
  LEVELS* levels = nullptr;

  // stored runs after the reset and before the first frame, so the components load its values as a
  // saved game. The seed fixes the random parts of the payout.
  explicit WalletRig(const std::function<void(Prefs&)>& stored = {}, std::uint64_t seed = 1)
      : w(WorldOptions{.seed = seed}) {
    registerAllComponents();
    state::resetAll();
    // Set after the reset so that the reset cannot overwrite it. 1 is the factor for normal
    // difficulty; a test for hard mode writes 2 once the rig is built.
    state::ButtonHard::DamageHard = 1;
    if (stored) stored(w.prefs());
    GameObject& hud = w.create("Hud");
    coins = &hud.add<CoinLevels>();
    coins->CoinAmount = label(w, "WalletText");
    coins->Cointotal = label(w, "CoinTotal");
    levels = &hud.add<LEVELS>();
    levels->levels = label(w, "XPBar", WidgetKind::Slider);
    levels->maxtextXP = label(w, "XPText");
    levels->LevelXP = label(w, "LevelText");
    levels->TotalXP = label(w, "XPTotal");
  }
  ~WalletRig() { state::resetAll(); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) w.frame(kDt);
  }
  std::string text(const std::string& name) { return w.findByName(name)->widget()->text; }
  const Widget& bar() { return *w.findByName("XPBar")->widget(); }
  std::int32_t storedInt(keys::Key<std::int32_t> key) { return keys::read(w.prefs(), key); }
  // WinXpCoin freezes the payout, and the two Pluslevel flags ask for the XP and the coins to be
  // credited. Each component takes its own flag down when it pays, so a later call raises a new
  // request.
  void win() {
    state::Winner::WinXpCoin = true;
    state::LEVELS::Pluslevel = true;
    state::CoinLevels::Pluslevel = true;
  }
  // What the payouts hold beyond their random parts.
  std::int32_t xpBeyondRandom() const { return state::LEVELS::XP_ - levels->randomPart(); }
  std::int32_t coinsBeyondRandom() const { return state::CoinLevels::Coin_ - coins->randomPart(); }
};

// The lambda copies level and xp, because it runs later, inside the rig's constructor, when these
// parameters are gone.
std::function<void(Prefs&)> storedLevel(std::int32_t level, std::int32_t xp = 0) {
  return [=](Prefs& p) {
    keys::write(p, keys::Levels, level);
    keys::write(p, keys::XP, xp);
  };
}

struct LevelRow {
  std::int32_t level;
  float threshold;
  std::int32_t term;  // the level term of the payout
};

// The thresholds fit 10 x L^3 + 50 x L^2 + 100 x L + 60, and the term is 10 x L + 11. Level 2
// gives 80 + 200 + 200 + 60 = 540 and 31.
TEST(Wallet, ThresholdAndLevelTermFollowTheLevel) {
  constexpr LevelRow kRows[] = {{0, 60, 11},       {1, 220, 21},       {2, 540, 31},
                                {3, 1'080, 41},    {4, 1'900, 51},     {5, 3'060, 61},
                                {10, 16'060, 111}, {20, 102'060, 211}, {30, 318'060, 311}};
  for (const LevelRow& row : kRows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    WalletRig rig(storedLevel(row.level));
    rig.frames();
    EXPECT_EQ(rig.levels->MaxXP, row.threshold);
    EXPECT_EQ(rig.text("XPText"), "0/" + std::to_string(static_cast<int>(row.threshold)) + "xp");
    // Normal mode, no pick-ups, no mode bonus: 2 x (20 x term) XP and 2 x (10 x term) coins.
    EXPECT_EQ(rig.xpBeyondRandom(), 40 * row.term);
    EXPECT_EQ(rig.coinsBeyondRandom(), 20 * row.term);
  }
}

TEST(Wallet, LevelUpAtTheThresholdDropsTheSurplusAndStrengthensTheEnemies) {
  struct Row {
    std::int32_t xp;
    std::int32_t level, xpAfter;
  };
  // One below the threshold of 60, exactly at it, and above it. Meeting it is enough, and the 15
  // XP over in the last row are dropped, not carried on.
  for (const Row row : {Row{59, 0, 59}, Row{60, 1, 0}, Row{75, 1, 0}}) {
    SCOPED_TRACE("XP " + std::to_string(row.xp));
    WalletRig rig(storedLevel(0, row.xp));
    rig.frames(3);  // one level at most, and only once the threshold is met
    EXPECT_EQ(state::LEVELS::Levels, row.level);
    EXPECT_EQ(state::LEVELS::XP, row.xpAfter);
    // One level-up adds 0.1 damage and 0.3 health to each of the three enemy kinds; without it
    // nothing is added.
    const float damage = row.level == 1 ? 0.1f : 0.0f, health = row.level == 1 ? 0.3f : 0.0f;
    for (float up : {state::EnemyDamage::DamageUp, state::EnemyDamage1::DamageUp,
                     state::EnemyDamage2::DamageUp})
      EXPECT_FLOAT_EQ(up, damage);
    for (float up : {state::EnemyHealth::MaxHealthUp, state::EnemyHealth1::MaxHealthUp,
                     state::EnemyHealth2::MaxHealthUp})
      EXPECT_FLOAT_EQ(up, health);
    EXPECT_EQ(rig.storedInt(keys::Levels), row.level);
    EXPECT_EQ(rig.storedInt(keys::XP), row.xpAfter);
  }
}

TEST(Wallet, FirstWinAtLevelZeroPaysWithinItsRangeAndTheSurplusIsLost) {
  // Starts above any possible draw, so the first seed replaces it.
  std::int32_t lowest = 1 << 30, highest = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    WalletRig rig({}, seed);
    rig.frames();
    const std::int32_t xp = state::LEVELS::XP_, coins = state::CoinLevels::Coin_;
    EXPECT_EQ(rig.xpBeyondRandom(), 440);
    EXPECT_EQ(rig.coinsBeyondRandom(), 220);
    // 440 is fixed at level 0 and the draw adds 1 to 999, giving 441 to 1439. The coins have 220
    // fixed, giving 221 to 1219.
    EXPECT_GE(xp, 441);
    EXPECT_LE(xp, 1'439);
    EXPECT_GE(coins, 221);
    EXPECT_LE(coins, 1'219);
    lowest = std::min(lowest, rig.levels->randomPart());
    highest = std::max(highest, rig.levels->randomPart());

    rig.win();
    // The credit frame leaves the full payout in XP. The level-up follows one frame later: even
    // the least payout, 441, is far above 60, yet it buys one level and the rest is lost.
    rig.frames();
    EXPECT_EQ(state::LEVELS::XP, xp);
    EXPECT_EQ(state::LEVELS::XpDubal, xp);
    EXPECT_EQ(state::CoinLevels::CoinDubal, coins);
    EXPECT_EQ(state::CoinLevels::Coin, kStartingPurse + coins);
    rig.frames();
    EXPECT_EQ(state::LEVELS::Levels, 1);
    EXPECT_EQ(state::LEVELS::XP, 0);
    rig.frames(2);  // the store holds the threshold of the frame before
    EXPECT_EQ(rig.storedInt(keys::Coin), kStartingPurse + coins);
    EXPECT_EQ(rig.storedInt(keys::XP), 0);
    EXPECT_EQ(rig.storedInt(keys::Levels), 1);
    EXPECT_EQ(keys::read(rig.w.prefs(), keys::MaxXP), 220.0f);
  }
  // The random part is drawn from 1 to 999, independently for XP and coins.
  EXPECT_GE(lowest, 1);
  EXPECT_LE(highest, 999);
  // The seeds must give different draws; a constant within the range would pass the two checks
  // above.
  EXPECT_LT(lowest, highest);
}

TEST(Wallet, HardModeDoublesThePickupAndLevelSharesOnly) {
  for (std::int32_t hard : {1, 2}) {
    SCOPED_TRACE("DamageHard " + std::to_string(hard));
    WalletRig rig;
    state::ButtonHard::DamageHard = hard;
    state::WeaponTake::XpWeapon = 7;
    state::WeaponTake::CoinWeapon = 5;
    state::OneShot::XP_CoinOneShot = 100;
    state::CollectTheBalls::XPCoinBalls = 20;
    state::RPG47Button::RpgXPCoin = 3;
    state::Team::XPCoin3VS1 = 1;
    rig.frames(2);  // the pick-up shares are copied in one frame and used in the next
    // The pick-up and the level share are doubled by hard mode, the other bonuses are not: 100 +
    // 20 + 3 + 1 = 124 stays as it is. The XP is 2 x 227 + 124 = 578 in normal mode and 4 x 227 +
    // 124 = 1032 in hard mode.
    EXPECT_EQ(rig.xpBeyondRandom(), 2 * hard * (7 + 20 * 11) + 124);
    EXPECT_EQ(rig.coinsBeyondRandom(), 2 * hard * (5 + 10 * 11) + 124);
  }
}

TEST(Wallet, PayoutIsFrozenAtTheWinAndCreditedOncePerScene) {
  WalletRig rig;
  state::WeaponTake::XpWeapon = 10;
  state::WeaponTake::CoinWeapon = 10;
  rig.frames(2);
  const std::int32_t xp = state::LEVELS::XP_, coins = state::CoinLevels::Coin_;
  // Set alone, this freezes the payout without asking for the credit, so the two effects can be
  // checked apart. If it did not freeze, the jump from 10 to 500 would add 2 x 490 = 980 XP.
  state::Winner::WinXpCoin = true;
  state::WeaponTake::XpWeapon = 500;  // a pick-up after the win pays nothing more
  state::WeaponTake::CoinWeapon = 500;
  rig.frames(2);
  EXPECT_EQ(state::LEVELS::XP_, xp);
  EXPECT_EQ(state::CoinLevels::Coin_, coins);

  rig.win();
  rig.frames();
  const std::int32_t wallet = state::CoinLevels::Coin;
  EXPECT_EQ(wallet, kStartingPurse + coins);
  // The components clear the flags as they pay.
  EXPECT_FALSE(state::LEVELS::Pluslevel);
  EXPECT_FALSE(state::CoinLevels::Pluslevel);
  // The win holds and raises the flags again: nothing more is credited.
  for (int i = 0; i < 5; ++i) {
    rig.win();
    rig.frames();
  }
  EXPECT_EQ(state::CoinLevels::Coin, wallet);
  // Also proof of a single credit: the frozen payout is above 220, so paying it again would have
  // raised level 1 to 2.
  EXPECT_EQ(state::LEVELS::Levels, 1);
  EXPECT_EQ(state::LEVELS::XP, 0);
}

TEST(Wallet, NothingIsCreditedWhileThePlayerIsHeld) {
  WalletRig rig;
  rig.frames();
  // Holding the player delays the credit but does not cancel it, so the flags must stay up until
  // the player is active again.
  state::PlayerHealth::StopPlayer = true;  // died after the win, before the credit
  rig.win();
  rig.frames(3);
  EXPECT_EQ(state::CoinLevels::Coin, kStartingPurse);
  EXPECT_EQ(state::LEVELS::XP, 0);
  EXPECT_EQ(state::LEVELS::XpDubal, 0);
  EXPECT_EQ(state::CoinLevels::CoinDubal, 0);
  EXPECT_TRUE(state::LEVELS::Pluslevel) << "the request waits";
  EXPECT_TRUE(state::CoinLevels::Pluslevel);

  state::PlayerHealth::StopPlayer = false;  // revived while the win still holds
  rig.frames();
  EXPECT_EQ(state::CoinLevels::Coin, kStartingPurse + state::CoinLevels::Coin_);
  // XP still equals the whole payout because the level-up waits for the next frame.
  EXPECT_EQ(state::LEVELS::XP, state::LEVELS::XP_);
}

TEST(Wallet, LevelUpFrameShowsZeroOverTheOldThreshold) {
  WalletRig rig([](Prefs& p) {
    keys::write(p, keys::XP, 60);
    // 45 is no level's threshold, so a value read from the store can be told from a computed one.
    keys::write(p, keys::MaxXP, 45.0f);
  });
  rig.frames();
  // The threshold is worked out as 60 and the stored 60 XP meet it, so XP drops to 0. The texts of
  // this frame still show the old threshold and level.
  EXPECT_EQ(rig.text("XPText"), "0/60xp");
  EXPECT_EQ(rig.text("LevelText"), "0");
  EXPECT_EQ(rig.bar().value, 0.0f);
  rig.frames();
  EXPECT_EQ(rig.text("XPText"), "0/220xp");
  EXPECT_EQ(rig.text("LevelText"), "1");
  EXPECT_EQ(rig.bar().maxValue, 45.0f) << "the bar keeps the threshold read at the start";
  EXPECT_EQ(keys::read(rig.w.prefs(), keys::MaxXP), 60.0f) << "last frame's threshold";
}

TEST(Wallet, TextsShowTheWalletXpAndPayout) {
  WalletRig rig([](Prefs& p) {
    keys::write(p, keys::Coin, 250);
    keys::write(p, keys::XP, 35);
  });
  rig.frames();
  EXPECT_EQ(rig.text("WalletText"), "250x");
  EXPECT_EQ(rig.text("XPText"), "35/60xp");
  EXPECT_EQ(rig.bar().value, 35.0f);
  EXPECT_EQ(rig.text("CoinTotal"), "+" + std::to_string(state::CoinLevels::Coin_));
  EXPECT_EQ(rig.text("XPTotal"), "+" + std::to_string(state::LEVELS::XP_) + "xp");

  // Thresholds of ten million and more show in exponent form.
  WalletRig high(storedLevel(300));
  // Building this second rig reset the shared state, so the checks on the first had to come before
  // it. Level 300 needs 274,530,060 XP, shown with five digits.
  high.frames();
  EXPECT_EQ(high.text("XPText"), "0/2.7453e+08xp");
}

TEST(Wallet, AnAbsentWalletIsAPurseInAnArenaAndEmptyInTheShop) {
  WalletRig arena;
  arena.frames();
  EXPECT_EQ(state::CoinLevels::Coin, kStartingPurse);
  EXPECT_EQ(arena.storedInt(keys::Coin), kStartingPurse);

  // The arena is still alive, so its purse has to be cleared from the shared state by hand. The
  // new world brings its own store, in which the Coin key is absent again.
  state::resetAll();
  World menu;
  GameObject& canvas = menu.create("Canvas");
  auto& shop = canvas.add<CoinShop>();
  shop.Coin = label(menu, "CoinText");
  shop.LevelsXP = label(menu, "LevelText");
  menu.frame(kDt);
  EXPECT_EQ(state::CoinLevels::Coin, 0);
  EXPECT_EQ(keys::read(menu.prefs(), keys::Coin), 0);
  EXPECT_EQ(menu.findByName("CoinText")->widget()->text, "x0");

  // Store and state get the same level, so the text must be 4 whichever of them is read.
  keys::write(menu.prefs(), keys::Levels, 4);
  state::CoinLevels::Coin = 250;
  state::LEVELS::Levels = 4;
  menu.frame(kDt);
  EXPECT_EQ(menu.findByName("CoinText")->widget()->text, "x250");
  EXPECT_EQ(menu.findByName("LevelText")->widget()->text, "4");
  EXPECT_EQ(keys::read(menu.prefs(), keys::Coin), 250);
  state::resetAll();
}

TEST(ArenaCoin, ThePlayersTouchCountsItAndLeavesTheWalletAlone) {
  matchtest::MatchRig rig;
  // Both counters start at values other than zero, so a reset would show as clearly as a wrong
  // addition.
  state::CoinLevels::Coin = 500;
  state::PlayerCoin::CoinAmount = 11;
  // The coin is a still trigger circle, so it reports a touch without pushing the fighter. The
  // returned reference ends with the coin, which is destroyed once it is taken.
  auto place = [&](const std::string& name, Vec2 at) -> Coin& {
    GameObject& o = rig.w.create(name);
    o.setPosition(at);
    o.addBody({.kind = BodyKind::Static},
              {{.shape = ColliderDef::Shape::Circle, .radius = 0.4f, .trigger = true}});
    auto& coin = o.add<Coin>();
    coin.Sound = Clip{"coin"};
    coin.SpeedRotiton = 90.0f;
    return coin;
  };
  place("EnemyCoin", {10.0f, 0.5f});  // on enemy slot 1: nothing happens
  rig.frames(3);
  EXPECT_NE(rig.w.findByName("EnemyCoin"), nullptr);
  EXPECT_EQ(state::PlayerCoin::CoinAmount, 11);

  place("PlayerCoin", {0.0f, 0.5f});
  rig.frames(2);
  EXPECT_EQ(rig.w.findByName("PlayerCoin"), nullptr) << "taken";
  EXPECT_EQ(state::PlayerCoin::CoinAmount, 12);
  EXPECT_EQ(state::CoinLevels::Coin, 500);
  ASSERT_EQ(rig.sounds("coin"), 1);
  // The coin lies at (0, 0.5), but the sound has to come from the position of the player's body.
  for (auto& e : rig.w.audio().played) {
    if (e.clip != "coin") continue;
    EXPECT_EQ(e.position, rig.body[0]->position()) << "where the player touched it";
  }
}

TEST(ArenaCoin, SpinsAboutItsVerticalAxis) {
  World w;
  registerAllComponents();
  GameObject& o = w.create("Coin");
  auto& coin = o.add<Coin>();
  coin.SpeedRotiton = 90.0f;
  // 60 frames of 1/60 s at 90 degrees a second make 90 degrees, or 1.5 a frame, so the tolerance
  // of 2 allows for one frame more or less. The width follows the cosine of the spin: 0 at 90
  // degrees and -1 at 180.
  for (int i = 0; i < 60; ++i) w.frame(kDt);  // a quarter turn: edge on
  EXPECT_NEAR(coin.spin(), 90.0f, 2.0f);
  EXPECT_NEAR(o.localScale().x, 0.0f, 0.05f);
  EXPECT_EQ(o.localScale().y, 1.0f);
  for (int i = 0; i < 60; ++i) w.frame(kDt);  // half a turn: the back face on
  EXPECT_NEAR(o.localScale().x, -1.0f, 0.05f);
  // With time stopped the spin must not move at all, so it is compared exactly.
  w.setTimeScale(0);
  const float paused = coin.spin();
  for (int i = 0; i < 10; ++i) w.frame(kDt);
  EXPECT_EQ(coin.spin(), paused);
}

}  // namespace
}  // namespace brawl
