// The wallet, the levels and the shop in the shipped game under `brawl sim`:
// a new player's first win pays and raises the level, and a buy in the menu's
// shop takes the price from the stored wallet.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace brawl {
namespace {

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

}  // namespace
}  // namespace brawl
