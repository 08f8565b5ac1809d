// The shipped menu and arenas under `brawl sim`: the play control leads to the
// first arena, and an arena holds its fighters through the countdown.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scene_fixture.h"
#include "sim/sim.h"
#include "state/keys.h"

namespace brawl {
namespace {

nlohmann::json sim(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.insert(args.end(), {"--dump", "-"});
  const int rc = runSim(args, out, err);
  EXPECT_EQ(rc, 0) << err.str();
  return rc == 0 ? nlohmann::json::parse(out.str()) : nlohmann::json::object();
}

int stored(const nlohmann::json& dump, keys::Key<std::int32_t> key) {
  return dump["prefs"].value(std::string(key.name), key.absent);
}

std::vector<std::pair<int, int>> sceneLoads(const nlohmann::json& dump) {
  std::vector<std::pair<int, int>> loads;  // (scene, frame)
  for (auto& e : dump["events"])
    if (e["kind"] == "sceneLoaded") loads.push_back({e["scene"].get<int>(), e["frame"].get<int>()});
  return loads;
}

TEST(FlowSim, PlayOnAFreshStoreLoadsTheFirstArena) {
  testing::TempFolder dir;
  auto input = dir.write("click.json", R"([{"at": 1.0, "click": "Pasue.NextLevel"}])");
  auto dump = sim({"--scene", "0", "--seconds", "4", "--input", input.string()});
  auto loads = sceneLoads(dump);
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1].first, 1);
  // Clicked at frame 60; the arena loads 1.7 s (102 frames) later.
  EXPECT_NEAR(loads[1].second, 162, 2);
  EXPECT_EQ(stored(dump, keys::startGame), 1);
  EXPECT_EQ(stored(dump, keys::Healthads), 2);  // the menu's start and the arena's
  EXPECT_EQ(dump["shared"]["Pasue.Lossit"], false);
}

TEST(FlowSim, ArenaHoldsItsFightersUntilTheCountdownEnds) {
  struct Case {
    const char* seconds;
    bool released;
  };
  for (const Case c : {Case{"3.9", false}, Case{"4.1", true}}) {
    SCOPED_TRACE(c.seconds);
    auto dump = sim({"--scene", "1", "--seconds", c.seconds});
    auto& shared = dump["shared"];
    EXPECT_EQ(shared["PlayerHealth.StopPlayer"], !c.released);
    for (const char* enemy :
         {"EnemyHealth.StopPlayer", "EnemyHealth1.StopPlayer", "EnemyHealth2.StopPlayer"})
      EXPECT_EQ(shared[enemy], c.released) << enemy;
    EXPECT_EQ(stored(dump, keys::Healthads), 1);
    EXPECT_EQ(stored(dump, keys::NumperRespown), 1);  // arrangement A on a fresh store
  }
}

}  // namespace
}  // namespace brawl
