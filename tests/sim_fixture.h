// Runs of the shipped game under `brawl sim` for tests: the dump of a run,
// read back from a file in the test's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scene_fixture.h"
#include "sim/sim.h"

namespace brawl::testing {

inline nlohmann::json simDump(const TempFolder& dir, std::vector<std::string> args) {
  const auto file = dir.path() / "dump.json";
  args.insert(args.end(), {"--dump", file.string()});
  std::ostringstream out, err;
  if (int rc = runSim(args, out, err); rc != 0) {
    ADD_FAILURE() << "brawl sim exited " << rc << ": " << err.str();
    return nlohmann::json::object();
  }
  return nlohmann::json::parse(dir.read("dump.json"));
}

// The dumped object called `name`, or an empty object (and a failure).
inline const nlohmann::json& objectNamed(const nlohmann::json& dump, const std::string& name) {
  static const nlohmann::json none = nlohmann::json::object();
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o;
  ADD_FAILURE() << "no object " << name;
  return none;
}

// The first arena played by a player who stands and punches every 0.3 s, on
// seeds 1 to 10 until one is won with no match lost before it: that seed and
// the run's dump, or 0 and null.
inline std::pair<int, nlohmann::json> punchingWin(const TempFolder& dir) {
  nlohmann::json presses = nlohmann::json::array();
  for (int i = 1; i <= 1200; ++i) presses.push_back({{"at", 0.3 * i}, {"press", "AttckHand"}});
  auto input = dir.write("punch.json", presses.dump());
  // The computer fighters shoot back, and keep out of a punch's reach while
  // their gun lasts: a bare-handed stand needs much
  // bought health and time.
  auto prefs = dir.write("prefs.json", R"({"HealthUp": 3000})");
  for (int seed = 1; seed <= 10; ++seed) {
    auto dump = simDump(dir, {"--scene", "1", "--seconds", "340", "--seed", std::to_string(seed),
                              "--input", input.string(), "--prefs", prefs.string()});
    int scenes = 0;
    for (auto& e : dump["events"]) scenes += e["kind"] == "sceneLoaded";
    if (scenes == 1 && dump["shared"].value("Winner.WinXpCoin", false)) return {seed, dump};
  }
  return {0, nullptr};
}

}  // namespace brawl::testing
