// Whole matches of the shipped first arena under `brawl sim`: an idle player
// loses and the game moves on to another arena; a player who stands and
// punches, with the health upgrade, wins the match and is paid.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scene_fixture.h"
#include "sim/sim.h"

namespace brawl {
namespace {

// A run of the shipped game on a fresh store; its dump, read back from a file.
nlohmann::json runMatch(const testing::TempFolder& dir, std::vector<std::string> args) {
  const auto file = dir.path() / "dump.json";
  args.insert(args.end(), {"--dump", file.string()});
  std::ostringstream out, err;
  if (int rc = runSim(args, out, err); rc != 0) {
    ADD_FAILURE() << "brawl sim exited " << rc << ": " << err.str();
    return nlohmann::json::object();
  }
  return nlohmann::json::parse(dir.read("dump.json"));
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
  nlohmann::json presses = nlohmann::json::array();
  for (int i = 1; i <= 400; ++i) presses.push_back({{"at", 0.3 * i}, {"press", "AttckHand"}});
  auto input = dir.write("punch.json", presses.dump());
  // The computer fighters shoot back: a bare-handed stand needs the bought
  // health upgrade.
  auto prefs = dir.write("prefs.json", R"({"HealthUp": 100})");

  int wonOn = 0;
  nlohmann::json won;
  for (int seed = 1; seed <= 10 && !wonOn; ++seed) {
    auto dump = runMatch(dir, {"--scene", "1", "--seconds", "120", "--seed", std::to_string(seed),
                               "--input", input.string(), "--prefs", prefs.string()});
    if (dump["shared"].value("Winner.WinXpCoin", false)) {
      wonOn = seed;
      won = dump;
    }
  }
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
