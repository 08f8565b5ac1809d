// The shipped menu and arenas under `brawl sim`: a stored Arabic shows the
// Arabic variants, and a player back often enough is asked for a rating.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "settings/rate_game.h"
#include "sim_fixture.h"

namespace brawl {
namespace {

using testing::objectNamed;

// Runs the shipped scenes through testing::simDump and judges each run by its JSON dump: which
// objects show, their words, the stored preferences and the events. Every run gets a preferences
// file written by the test into a temporary folder, and some also get a script of timed clicks.
// The two helpers look an object up by name and fall back to hidden, or to a marker text, when the
// field is absent.
bool shown(const nlohmann::json& dump, const std::string& name) {
  return objectNamed(dump, name).value("shown", false);
}

std::string textOf(const nlohmann::json& dump, const std::string& name) {
  return objectNamed(dump, name).value("text", std::string("(no text)"));
}

TEST(SettingsSim, AStoredArabicShowsTheArabicVariantsInTheMenuAndTheCountdown) {
  testing::TempFolder dir;
  auto prefs = dir.write("prefs.json", R"({"Lanugue": 1})");
  auto menu = testing::simDump(dir, {"--scene", "0", "--seconds", "1", "--prefs", prefs.string()});
  // The first-run panel (never confirmed) in its Arabic variants.
  for (const char* pair : {"StartTitle", "StartLanguage", "StartHint"}) {
    EXPECT_FALSE(shown(menu, pair)) << pair;
    EXPECT_TRUE(shown(menu, std::string(pair) + "Arabic")) << pair;
  }
  EXPECT_EQ(menu["shared"]["LanugueManager.Lanugue"], 1);
  // Buttons that keep their object and change their words.
  EXPECT_EQ(textOf(menu, "PlayButton"), "العب");
  EXPECT_EQ(textOf(menu, "ShopButton"), "المتجر");
  EXPECT_EQ(textOf(menu, "StartTitleArabic"), "اختر لغتك");

  auto arena = testing::simDump(dir, {"--scene", "1", "--seconds", "2", "--prefs", prefs.string()});
  EXPECT_TRUE(shown(arena, "FightTextArabic"));
  EXPECT_FALSE(shown(arena, "FightText"));
  EXPECT_EQ(textOf(arena, "JumpButton"), "قفز");
  EXPECT_EQ(textOf(arena, "LevelLabel"), "مستوى");
}

TEST(SettingsSim, AReturningPlayerIsAskedOnceAndFiveStarsEndItForGood) {
  testing::TempFolder dir;
  // 10 is the lowest stored counter that brings the prompt up, and the visit itself makes it 11.
  auto prefs = dir.write("prefs.json", R"({"TimeRate": 10, "LanugueStart": 1})");
  auto asked = testing::simDump(dir, {"--seconds", "1", "--prefs", prefs.string()});
  EXPECT_TRUE(shown(asked, "RatePanel"));
  EXPECT_EQ(asked["prefs"]["TimeRate"], 11);

  auto input = dir.write("rate.json", R"([{"at": 1, "click": "RateGame.Star5"},
                                          {"at": 1.5, "click": "RateGame.RateNow"}])");
  // The same preferences file is given again, so this run also starts from 10 and has the prompt
  // on screen when the clicks come.
  auto rated = testing::simDump(
      dir, {"--seconds", "2", "--prefs", prefs.string(), "--input", input.string()});
  EXPECT_FALSE(shown(rated, "RatePanel"));
  EXPECT_EQ(rated["prefs"]["StopRate"], 1);
  // A click that finds no button does not fail the run; it only leaves this event, so the list has
  // to be searched for it.
  for (auto& e : rated["events"]) EXPECT_NE(e["kind"], "buttonNotFound") << e.dump();
}

// Rating now with this many stars opens the store page exactly when it is five.
TEST(SettingsSim, OnlyFiveStarsOpenTheStorePageOnce) {
  struct Case {
    const char* star;
    std::vector<std::string> urls;
  };
  const Case cases[] = {
      {"RateGame.Star4", {}},
      {"RateGame.Star5", {std::string(RateGame::storePage())}},
  };
  for (const Case& c : cases) {
    testing::TempFolder dir;
    auto prefs = dir.write("prefs.json", R"({"TimeRate": 10, "LanugueStart": 1})");
    // Each inner list of key and value pairs becomes a JSON object, and the outer list, whose
    // elements are not such pairs, becomes the array the script needs.
    nlohmann::json actions = {{{"at", 1}, {"click", c.star}},
                              {{"at", 1.5}, {"click", "RateGame.RateNow"}}};
    auto input = dir.write("rate.json", actions.dump());
    auto rated = testing::simDump(
        dir, {"--seconds", "2", "--prefs", prefs.string(), "--input", input.string()});
    std::vector<std::string> urls;
    for (auto& e : rated["events"])
      if (e["kind"] == "openUrl") urls.push_back(e["url"]);
    // Comparing the whole list catches a wrong address as well as a second opening.
    EXPECT_EQ(urls, c.urls) << c.star;
  }
}

}  // namespace
}  // namespace brawl
