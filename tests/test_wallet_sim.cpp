// The wallet, the levels and the shop in the shipped game under `brawl sim`:
// a new player's first win pays and raises the level, and a buy in the menu's
// shop takes the price from the stored wallet.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scene_fixture.h"
#include "sim/sim.h"

namespace brawl {
namespace {

nlohmann::json sim(const testing::TempFolder& dir, std::vector<std::string> args) {
  const auto file = dir.path() / "dump.json";
  args.insert(args.end(), {"--dump", file.string()});
  std::ostringstream out, err;
  if (int rc = runSim(args, out, err); rc != 0) {
    ADD_FAILURE() << "brawl sim exited " << rc << ": " << err.str();
    return nlohmann::json::object();
  }
  return nlohmann::json::parse(dir.read("dump.json"));
}

TEST(WalletSim, ANewPlayersFirstWinPaysAndRaisesTheLevel) {
  testing::TempFolder dir;
  nlohmann::json presses = nlohmann::json::array();
  for (int i = 1; i <= 400; ++i) presses.push_back({{"at", 0.3 * i}, {"press", "AttckHand"}});
  auto input = dir.write("punch.json", presses.dump());
  nlohmann::json won;
  for (int seed = 1; seed <= 10 && won.is_null(); ++seed) {
    auto dump = sim(dir, {"--scene", "1", "--seconds", "120", "--seed", std::to_string(seed),
                          "--input", input.string()});
    if (dump["shared"].value("Winner.WinXpCoin", false)) won = dump;
  }
  ASSERT_FALSE(won.is_null()) << "no seed from 1 to 10 won";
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

}  // namespace
}  // namespace brawl
