// Every mode end to end under `brawl sim`: the mode keys stored, the first
// arena played to a decision by an idle, a punching or a self-playing player,
// and the side the decision names is the side the mode's rules say has won.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sim_fixture.h"
#include "state/combatants.h"

namespace brawl {
namespace {

std::string punches(const testing::TempFolder& dir) {
  nlohmann::json presses = nlohmann::json::array();
  for (int i = 1; i <= 800; ++i) presses.push_back({{"at", 0.3 * i}, {"press", "AttckHand"}});
  return dir.write("punch.json", presses.dump()).string();
}

constexpr std::array<const char*, 4> kHealth{
    "PlayerHealth.HealthPlayer", "EnemyHealth.HealthPlayer", "EnemyHealth1.HealthPlayer",
    "EnemyHealth2.HealthPlayer"};
constexpr std::array<const char*, 4> kBalls{
    "CollectTheBallsPlayer.Balls", "CollectTheBallsEnemy.Balls", "CollectTheBallsEnemy1.Balls",
    "CollectTheBallsEnemy2.Balls"};

enum class Play { Idle, Punching, Autopilot };

struct ModeMatch {
  const char* name;
  const char* prefs;  // the stored mode keys
  Play play;
  std::optional<bool> won;  // the decision the first arena comes to; none: either, for its side
};

void PrintTo(const ModeMatch& m, std::ostream* os) { *os << m.name; }

class EveryMode : public ::testing::TestWithParam<ModeMatch> {};

TEST_P(EveryMode, PlaysAnArenaToADecisionForTheRightSide) {
  const ModeMatch& m = GetParam();
  testing::TempFolder dir;
  const auto prefs = dir.write("prefs.json", m.prefs).string();
  std::vector<std::string> args{"--scene", "1",       "--seconds", "240",    "--prefs",
                                prefs,     "--trace", "0.1",       "--seed", "1"};
  if (m.play == Play::Punching) args.insert(args.end(), {"--input", punches(dir)});
  if (m.play == Play::Autopilot) args.insert(args.end(), {"--autopilot", "middle"});
  const nlohmann::json dump = testing::simDump(dir, args);

  const nlohmann::json* decided = nullptr;
  for (const auto& t : dump["trace"]) {
    if (t["scene"] != 1) break;
    if (t["shared"]["Winner.WinXpCoin"] == true || t["shared"]["Pasue.Lossit"] == true) {
      decided = &t;
      break;
    }
  }
  ASSERT_NE(decided, nullptr) << "no decision in the first arena";
  const auto& s = (*decided)["shared"];
  SCOPED_TRACE("decided at " + std::to_string((*decided)["time"].get<double>()) + " s");
  EXPECT_LT((*decided)["time"].get<double>(), 240.0);
  const bool won = s["Winner.WinXpCoin"] == true;
  EXPECT_EQ(m.won.value_or(won), won);

  // The sides the stored keys make, as the shared state holds them.
  const auto sideOf = [&](int slot) {
    const state::Sides& sd = state::combatant(slot).sides;
    if (s["Team._3V1"] == true) return sd.threeVsOne;
    if (s["Team._Team"] == true) return sd.team;
    return sd.freeForAll;
  };
  bool oursScored = false, theirsScored = false, oursLive = false, theirsLive = false;
  for (int slot = 0; slot < state::kCombatantCount; ++slot) {
    const bool ours = sideOf(slot) == sideOf(state::kPlayerSlot);
    const bool scored = s[kBalls[slot]].get<int>() >= 3;
    const bool live = s[kHealth[slot]].get<float>() > 0.0f;
    (ours ? oursScored : theirsScored) |= scored;
    (ours ? oursLive : theirsLive) |= live;
  }
  if (s["CollectTheBalls.GoToBall"] == true) {
    EXPECT_EQ(won, oursScored);
    EXPECT_EQ(!won, theirsScored && !oursScored);
  } else if (won) {
    EXPECT_FALSE(theirsLive) << "a win with an opponent alive";
  } else if (s["Team._Team"] == true && s["Team._3V1"] == false) {
    EXPECT_FALSE(oursLive) << "a team loss with the player's side alive";
  } else {
    EXPECT_LE(s[kHealth[0]].get<float>(), 0.0f) << "a loss with the player alive";
  }
}

// The computer fighters shoot back: a bare-handed player who must win needs
// bought health, and with the waves 15 s apart less their guns may still win
// (slow guns: in about 200 s).
// With health coming back every 11 s, a player standing still is never worn
// down by the last gun, which keeps its distance out of a punch's reach: the
// player goes after it; so it does in team mode, where the two guns against it
// outlast a player who only punches where it stands.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, ::testing::Values(
    ModeMatch{"team", R"({"TeamWeapons": 1, "HealthUp": 400})", Play::Autopilot, true},
    ModeMatch{"three_against_one", R"({"VS": 1})", Play::Idle, false},
    ModeMatch{"hard", R"({"DamageHard": 2})", Play::Idle, false},
    ModeMatch{"faster_weapons", R"({"TimeFasterWeapons": 15, "HealthUp": 400})", Play::Punching,
              std::nullopt},
    ModeMatch{"health_regeneration", R"({"TimeRestoringHealth": 1, "HealthUp": 400})",
              Play::Autopilot, true},
    ModeMatch{"one_shot", R"({"OneShot": 1})", Play::Idle, false},
    ModeMatch{"rpg47_only", R"({"RPG47": 1, "HealthUp": 400})", Play::Punching, true},
    ModeMatch{"collect_the_balls", R"({"CollectTheBalls": 1})", Play::Idle, false},
    ModeMatch{"team_collect_the_balls", R"({"TeamWeapons": 1, "CollectTheBalls": 1})",
              Play::Punching, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(CollectTheBallsSim, BallsComeAtTheSpawnPointsFromThreeSecondsOnlyInTheMode) {
  testing::TempFolder dir;
  const auto on = dir.write("on.json", R"({"CollectTheBalls": 1})").string();
  const auto balls = [&](const std::vector<std::string>& extra, double seconds) {
    std::vector<std::string> args{"--scene", "1", "--seconds", std::to_string(seconds)};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<nlohmann::json> found, points;
    const nlohmann::json dump = testing::simDump(dir, args);
    for (const auto& o : dump["objects"]) {
      if (o["name"] == "Ball") found.push_back(o);
      if (o["name"].get<std::string>().rfind("BallSpawn", 0) == 0) points.push_back(o);
    }
    for (const auto& b : found) {
      bool atPoint = false;
      for (const auto& p : points) atPoint |= p["x"] == b["x"] && p["y"] == b["y"];
      EXPECT_TRUE(atPoint) << b.dump();
    }
    return found.size();
  };
  EXPECT_EQ(balls({"--prefs", on}, 2.9), 0u);
  EXPECT_EQ(balls({"--prefs", on}, 3.1), 1u);
  EXPECT_EQ(balls({}, 12.0), 0u) << "no spawner outside the mode";
}

}  // namespace
}  // namespace brawl
