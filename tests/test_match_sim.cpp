// Whole matches of the shipped first arena under `brawl sim`: an idle player
// loses and the game moves on to another arena; a player who stands and
// punches wins the match and is paid.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace brawl {
namespace {

// A run of the shipped game on a fresh store.
nlohmann::json runMatch(const testing::TempFolder& dir, std::vector<std::string> args) {
  return testing::simDump(dir, std::move(args));
}

std::vector<int> scenesLoaded(const nlohmann::json& dump) {
  std::vector<int> scenes;
  for (auto& e : dump["events"])
    if (e["kind"] == "sceneLoaded") scenes.push_back(e["scene"].get<int>());
  return scenes;
}

bool shown(const nlohmann::json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o["shown"].get<bool>();
  return false;
}

TEST(MatchSim, AnIdlePlayerLosesAndTheNextArenaLoads) {
  testing::TempFolder dir;
  auto dump = runMatch(dir, {"--scene", "1", "--seconds", "120"});
  auto scenes = scenesLoaded(dump);
  ASSERT_GE(scenes.size(), 2u) << "no loss led out of the first arena";
  EXPECT_EQ(scenes[0], 1);
  EXPECT_GE(scenes[1], 1);
  EXPECT_LE(scenes[1], 10);
  EXPECT_EQ(dump["shared"]["Winner.WinXpCoin"], false);
}

TEST(MatchSim, StandingAndPunchingWinsOnSomeSeed) {
  testing::TempFolder dir;
  auto [wonOn, won] = testing::punchingWin(dir);
  ASSERT_NE(wonOn, 0) << "no seed from 1 to 10 won";
  SCOPED_TRACE("seed " + std::to_string(wonOn));
  EXPECT_TRUE(shown(won, "WinPanel"));
  EXPECT_GT(won["shared"]["PlayerHealth.HealthPlayer"].get<float>(), 0.0f);
  for (const char* enemy :
       {"EnemyHealth.HealthPlayer", "EnemyHealth1.HealthPlayer", "EnemyHealth2.HealthPlayer"})
    EXPECT_LE(won["shared"][enemy].get<float>(), 0.0f) << enemy;
  EXPECT_EQ(scenesLoaded(won), std::vector<int>{1}) << "a win waits on the win panel";
  EXPECT_EQ(won["shared"]["Pasue.Lossit"], false);
}

}  // namespace
}  // namespace brawl
