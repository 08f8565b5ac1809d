// The wallet, the levels and the shop in the shipped game, mostly under
// `brawl sim`: a new player's first win pays and raises the level, a buy in the
// menu's shop takes the price from the stored wallet and the next arena's
// pistol shots carry it, and an arena coin goes to the counter, not the wallet.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/world.h"
#include "sim_fixture.h"
#include "state/combatants.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

using testing::objectNamed;

nlohmann::json sim(const testing::TempFolder& dir, std::vector<std::string> args) {
  return testing::simDump(dir, std::move(args));
}

TEST(WalletSim, ANewPlayersFirstWinPaysAndRaisesTheLevel) {
  testing::TempFolder dir;
  auto [seed, won] = testing::punchingWin(dir);
  ASSERT_NE(seed, 0) << "no seed from 1 to 10 won";
  const auto& shared = won["shared"];
  const auto& prefs = won["prefs"];
  const int coins = shared["CoinLevels.Coin_"], xp = shared["LEVELS.XP_"];
  // The random part (1 to 999) on the level-0 share, with nothing picked up;
  // the bought health upgrade that keeps the puncher standing pays nothing.
  ASSERT_EQ(shared["WeaponTake.CoinWeapon"], 0);
  ASSERT_EQ(shared["WeaponTake.XpWeapon"], 0);
  EXPECT_GE(coins, 221);
  EXPECT_LE(coins, 1'219);
  EXPECT_GE(xp, 441);
  EXPECT_LE(xp, 1'439);
  EXPECT_EQ(shared["CoinLevels.Coin"], 83'886'080 + coins);
  EXPECT_EQ(shared["CoinLevels.CoinDubal"], coins);
  EXPECT_EQ(shared["LEVELS.XpDubal"], xp);
  EXPECT_EQ(shared["LEVELS.Levels"], 1);
  EXPECT_EQ(shared["LEVELS.XP"], 0);
  EXPECT_EQ(prefs["Coin"], 83'886'080 + coins);
  EXPECT_EQ(prefs["XP"], 0);
  EXPECT_EQ(prefs["Levels"], 1);
  EXPECT_EQ(prefs["MaxXP"], 220.0);
  // The enemies of every later match are stronger.
  EXPECT_FLOAT_EQ(shared["EnemyDamage.DamageUp"].get<float>(), 0.1f);
  EXPECT_FLOAT_EQ(shared["EnemyHealth2.MaxHealthUp"].get<float>(), 0.3f);
  // What the player reads: the win panel's payout, and the HUD after the level-up.
  EXPECT_EQ(objectNamed(won, "CoinTotal")["text"], "+" + std::to_string(coins));
  EXPECT_EQ(objectNamed(won, "XPTotal")["text"], "+" + std::to_string(xp) + "xp");
  EXPECT_EQ(objectNamed(won, "WalletText")["text"], std::to_string(83'886'080 + coins) + "x");
  EXPECT_EQ(objectNamed(won, "LevelXPText")["text"], "1");
  EXPECT_EQ(objectNamed(won, "XPText")["text"], "0/220xp");
}

TEST(WalletSim, TheArenaHudShowsTheStoredWalletAndXp) {
  testing::TempFolder dir;
  auto prefs = dir.write("prefs.json", R"({"Coin": 250, "XP": 35, "MaxXP": 60, "Levels": 0})");
  auto dump = sim(dir, {"--scene", "1", "--seconds", "1", "--prefs", prefs.string()});
  EXPECT_EQ(objectNamed(dump, "WalletText")["text"], "250x");
  EXPECT_EQ(objectNamed(dump, "XPText")["text"], "35/60xp");
  EXPECT_EQ(objectNamed(dump, "LevelXPText")["text"], "0");
  EXPECT_EQ(objectNamed(dump, "PickedCoins")["text"], "x0");
  const auto& bar = objectNamed(dump, "XPBar");
  EXPECT_EQ(bar["value"], 35.0);
  EXPECT_EQ(bar["max"], 60.0);
}

// One press on an upgrade screen of the shop's first page, as the player sees
// it afterwards: the screen's price, its colour, its level, whether its buy
// button works, the menu's wallet and the clips the screen played.
TEST(WalletSim, ShopScreensShowWhatAPressDid) {
  const std::vector<int> red{255, 0, 0, 255}, white{255, 255, 255, 255};
  struct Case {
    const char* name;    // the wallet against the price, or the upgrade level at the cap
    int levels, coins;   // stored before the menu starts
    const char* press;   // "click", or "call" for a press that arrives while the button is disabled
    const char* screen;  // the screen pressed and read
    const char* price;
    bool priceRed;
    const char* level;
    bool buyWorks;
    const char* wallet;
    std::vector<std::string> clips;
    bool notFound;  // no shown, interactable button took the press
  };
  // clang-format off
  const Case cases[] = {
      {"above", 3, 91, "click", "Pastol", "230", true, "1", true, "x1", {"buy", "error"}, false},
      {"equal", 3, 90, "click", "Pastol", "90", false, "0", true, "x90", {}, false},
      {"below", 3, 89, "click", "Health", "90", true, "0", true, "x89", {"error"}, false},
      {"new player", 0, 1000, "click", "Health", "90", false, "0", false, "x1000", {}, true},
      {"cap, unpaid", 0, 50, "call", "Health", "90", true, "0", false, "x50", {"error"}, false},
      {"pistol cap", 0, 50, "call", "Pastol", "90", true, "0", false, "x50", {}, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempFolder dir;
    const std::string screen = c.screen;
    auto prefs =
        dir.write("prefs.json", nlohmann::json{{"Levels", c.levels}, {"Coin", c.coins}}.dump());
    const nlohmann::json actions = {{{"at", 0.5}, {"click", "Shop._PanelShop"}},
                                    {{"at", 1.0}, {c.press, screen + "Upgrade.Upgrade"}}};
    auto input = dir.write("press.json", actions.dump());
    auto dump = sim(dir, {"--scene", "0", "--seconds", "1.5", "--prefs", prefs.string(), "--input",
                          input.string()});
    const auto& price = objectNamed(dump, screen + "Price");
    EXPECT_EQ(price["text"], c.price);
    EXPECT_EQ(price["color"].get<std::vector<int>>(), c.priceRed ? red : white);
    EXPECT_EQ(objectNamed(dump, screen + "Level")["text"], c.level);
    EXPECT_EQ(objectNamed(dump, screen + "Buy")["interactable"], c.buyWorks);
    EXPECT_EQ(objectNamed(dump, "CoinText")["text"], c.wallet);
    std::vector<std::string> clips;
    bool notFound = false;
    for (auto& e : dump["events"]) {
      if (e["kind"] == "sound" && e["object"] == screen + "Card") clips.push_back(e["clip"]);
      notFound = notFound || e["kind"] == "buttonNotFound" || e["kind"] == "callNotFound";
    }
    EXPECT_EQ(clips, c.clips);
    EXPECT_EQ(notFound, c.notFound);
  }
}

TEST(WalletSim, ABuyInTheShopTakesTheCeilingOfThePrice) {
  testing::TempFolder dir;
  auto prefs = dir.write("prefs.json", R"({"Levels": 3, "Coin": 1000})");
  auto input = dir.write("buy.json", R"([{"at": 0.5, "click": "Shop._PanelShop"},
                                         {"at": 1.0, "click": "PastolUpgrade.Upgrade"}])");
  auto dump = sim(dir, {"--scene", "0", "--seconds", "1.5", "--prefs", prefs.string(), "--input",
                        input.string()});
  const auto& stored = dump["prefs"];
  EXPECT_EQ(stored["LevelPastol"], 1);
  EXPECT_FLOAT_EQ(stored["DamagePastol"].get<float>(), 0.1f);
  EXPECT_EQ(stored["Coin"], 1000 - 90);
  EXPECT_EQ(stored["PraicePastol"], 230.0) << "the next buy's price";
  EXPECT_EQ(dump["shared"]["CoinLevels.Coin"], 910);
  for (auto& e : dump["events"]) EXPECT_NE(e["kind"], "buttonNotFound") << e.dump();
}

TEST(WalletSim, ACoinInTheMinesGoesToThePlayerWhoWalksOverIt) {
  testing::TempFolder dir;
  auto input = dir.write("walk.json", R"([{"at": 4.1, "axis": "Horizontal", "value": -1},
                                          {"at": 4.6, "axis": "Horizontal", "value": 0}])");
  auto dump = sim(dir, {"--scene", "8", "--seconds", "5", "--input", input.string()});
  EXPECT_EQ(dump["prefs"]["CoinAmount"], 1);
  EXPECT_EQ(dump["shared"]["CoinLevels.Coin"], 83'886'080) << "the wallet is not fed by it";
  std::vector<std::string> coins;
  for (auto& o : dump["objects"])
    if (o["tag"] == "Coin") coins.push_back(o["name"]);
  EXPECT_EQ(coins, (std::vector<std::string>{"Coin0", "Coin1"})) << "the one on the floor is gone";
}

// What one pistol shot takes from enemy slot 2 in the arena after the menu,
// with or without a pistol upgrade bought in the menu's shop first.
float pistolShotAfterTheShop(bool buy) {
  testing::TempFolder dir;
  state::resetAll();
  GameConfig config;
  config.prefsDir = dir.path();
  config.beforeFirstScene = [](World& w) {
    keys::write(w.prefs(), keys::Levels, 3);
    keys::write(w.prefs(), keys::Coin, 1000);
  };
  auto world = makeGame(config);
  World& w = *world;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) w.frame(1.0 / 60.0);
  };
  auto click = [&](std::string_view op) {
    GameObject* button = w.findButton(op);
    EXPECT_NE(button, nullptr) << op;
    if (button) w.click(*button);
    frames(1);
  };
  frames(30);
  click("Shop._PanelShop");
  if (buy) click("PastolUpgrade.Upgrade");
  click("Pasue.NextLevel");
  for (int i = 0; i < 600 && w.sceneIndex() == 0; ++i) frames(1);
  EXPECT_GE(w.sceneIndex(), 1);
  frames(300);  // the countdown releases the fighters
  const state::Combatant& enemy = state::combatant(2);
  EXPECT_TRUE(enemy.isActive() && enemy.living());
  GameObject* body = w.findWithTag(enemy.bodyTag);
  if (!body) {
    ADD_FAILURE() << "no enemy in the arena";
    return 0.0f;
  }
  const float before = *enemy.health;
  // Fired from just beside the fighter, towards it.
  state::PlayerMove::facingRight = true;
  w.instantiate("PastolShot", body->position() - Vec2{1.5f, 0.0f}, 0.0f);
  frames(6);
  const float lost = before - *enemy.health;
  state::resetAll();
  return lost;
}

TEST(WalletSim, TheNextArenasPistolShotsCarryThePistolUpgrade) {
  const float plain = pistolShotAfterTheShop(false);
  const float upgraded = pistolShotAfterTheShop(true);
  EXPECT_GT(plain, 0.0f) << "the shot hits";
  EXPECT_NEAR(upgraded - plain, 0.1f, 1e-4f);
}

}  // namespace
}  // namespace brawl
