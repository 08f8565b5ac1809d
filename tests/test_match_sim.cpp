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

// The frames in which the player's jump clip played.
std::vector<int> playerJumps(const nlohmann::json& dump) {
  std::vector<int> frames;
  for (auto& e : dump["events"])
    if (e["kind"] == "sound" && e["clip"] == "jump" && e["object"] == "Player")
      frames.push_back(e["frame"].get<int>());
  return frames;
}

TEST(MatchSim, ASecondJumpPressInTheAirIsTheAirJump) {
  testing::TempFolder dir;
  // The fighters are released about 4 s in; 5.35 s is frame 321.
  auto once = dir.write("once.json", R"([{"at": 5.0, "press": "Jump"}])");
  auto twice =
      dir.write("twice.json", R"([{"at": 5.0, "press": "Jump"}, {"at": 5.35, "press": "Jump"}])");
  auto single = runMatch(dir, {"--scene", "1", "--seconds", "6", "--input", once.string()});
  auto dbl = runMatch(dir, {"--scene", "1", "--seconds", "6", "--input", twice.string()});
  ASSERT_EQ(playerJumps(single).size(), 1u);
  auto jumps = playerJumps(dbl);
  ASSERT_EQ(jumps.size(), 2u);
  EXPECT_EQ(jumps[0], playerJumps(single)[0]);
  EXPECT_EQ(jumps[1], 321) << "the air jump comes with the press";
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
