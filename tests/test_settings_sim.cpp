// The shipped menu and arenas under `brawl sim`: a stored Arabic shows the
// Arabic variants, and a player back often enough is asked for a rating.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scene_fixture.h"
#include "sim/sim.h"

namespace brawl {
namespace {

// The dump of a run, or an empty object (and a failure) when it did not run.
nlohmann::json sim(std::vector<std::string> args) {
  std::ostringstream out, err;
  args.insert(args.end(), {"--dump", "-"});
  EXPECT_EQ(runSim(args, out, err), 0) << err.str();
  return nlohmann::json::parse(out.str().empty() ? std::string("{}") : out.str());
}

const nlohmann::json& objectNamed(const nlohmann::json& dump, const std::string& name) {
  static const nlohmann::json none = nlohmann::json::object();
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o;
  ADD_FAILURE() << "no object " << name;
  return none;
}

bool shown(const nlohmann::json& dump, const std::string& name) {
  return objectNamed(dump, name).value("shown", false);
}

TEST(SettingsSim, AStoredArabicShowsTheArabicVariantsInTheMenuAndTheCountdown) {
  testing::TempFolder dir;
  auto prefs = dir.write("prefs.json", R"({"Lanugue": 1})");
  auto menu = sim({"--scene", "0", "--seconds", "1", "--prefs", prefs.string()});
  // The first-run panel (never confirmed) in its Arabic variants.
  for (const char* pair : {"StartTitle", "StartLanguage", "StartHint"}) {
    EXPECT_FALSE(shown(menu, pair)) << pair;
    EXPECT_TRUE(shown(menu, std::string(pair) + "Arabic")) << pair;
  }
  EXPECT_EQ(menu["shared"]["LanugueManager.Lanugue"], 1);

  auto arena = sim({"--scene", "1", "--seconds", "2", "--prefs", prefs.string()});
  EXPECT_TRUE(shown(arena, "FightTextArabic"));
  EXPECT_FALSE(shown(arena, "FightText"));
}

TEST(SettingsSim, AReturningPlayerIsAskedOnceAndFiveStarsEndItForGood) {
  testing::TempFolder dir;
  auto prefs = dir.write("prefs.json", R"({"TimeRate": 10, "LanugueStart": 1})");
  auto asked = sim({"--seconds", "1", "--prefs", prefs.string()});
  EXPECT_TRUE(shown(asked, "RatePanel"));
  EXPECT_EQ(asked["prefs"]["TimeRate"], 11);

  auto input = dir.write("rate.json", R"([{"at": 1, "click": "RateGame.Star5"},
                                          {"at": 1.5, "click": "RateGame.RateNow"}])");
  auto rated = sim({"--seconds", "2", "--prefs", prefs.string(), "--input", input.string()});
  EXPECT_FALSE(shown(rated, "RatePanel"));
  EXPECT_EQ(rated["prefs"]["StopRate"], 1);
  for (auto& e : rated["events"]) EXPECT_NE(e["kind"], "buttonNotFound") << e.dump();
}

}  // namespace
}  // namespace brawl
