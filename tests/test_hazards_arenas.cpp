// The shipped arenas' fixed guns under `brawl sim`: the launchers' rockets and
// the turrets' bullets appear in the dump when their schedule says, whatever
// the fighters do.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scene_fixture.h"
#include "sim/sim.h"

namespace brawl {
namespace {

// A run of one arena in which the idle player outlives the schedule: it has
// bought a great deal of health, so the match (and the arena) goes on.
nlohmann::json dumpAt(int scene, double seconds) {
  testing::TempFolder dir;
  const auto file = dir.path() / "dump.json";
  const auto prefs = dir.write("prefs.json", R"({"HealthUp": 100000})");
  std::ostringstream out, err;
  const std::vector<std::string> args{
      "--scene", std::to_string(scene), "--seconds", std::to_string(seconds),
      "--prefs", prefs.string(),        "--dump",    file.string()};
  if (int rc = runSim(args, out, err); rc != 0) {
    ADD_FAILURE() << "brawl sim exited " << rc << ": " << err.str();
    return nlohmann::json::object();
  }
  return nlohmann::json::parse(dir.read("dump.json"));
}

int named(const nlohmann::json& dump, const std::string& name) {
  int n = 0;
  for (auto& o : dump["objects"]) n += o["name"] == name;
  return n;
}

struct GunArena {
  const char* name;
  int scene;
  const char* shot;                // what its guns fire
  std::vector<double> none, some;  // times with no shot and with shots in the air
};

class ShippedGuns : public ::testing::TestWithParam<GunArena> {};

TEST_P(ShippedGuns, FireOnTheirSchedule) {
  const GunArena& a = GetParam();
  for (double t : a.none) EXPECT_EQ(named(dumpAt(a.scene, t), a.shot), 0) << "at " << t << " s";
  for (double t : a.some) {
    const nlohmann::json dump = dumpAt(a.scene, t);
    EXPECT_GE(named(dump, a.shot), 1) << "at " << t << " s";
    int loads = 0;
    for (auto& e : dump["events"]) loads += e["kind"] == "sceneLoaded";
    EXPECT_EQ(loads, 1) << "still the first arena at " << t << " s";
  }
}

// Launchers arm at 5 s and fire every 4.5 s; a rocket lives until it meets
// something. Turrets burst from 4 to 8 s and from 12 to 16 s; a bullet is gone
// 2.9 s after it leaves at the latest.
INSTANTIATE_TEST_SUITE_P(
    Arenas, ShippedGuns,
    ::testing::Values(
        GunArena{"factory_launcher", 6, "LauncherRocket", {4.95}, {5.3}},
        GunArena{"towers_launchers", 9, "LauncherRocket", {4.95}, {5.3}},
        GunArena{"foundry_turret", 2, "TurretBullet", {3.95, 11.5}, {4.3, 6.0, 7.9, 12.5}},
        GunArena{"mines_turret", 8, "TurretBullet", {3.95, 11.5}, {4.3, 6.0, 7.9, 12.5}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brawl
