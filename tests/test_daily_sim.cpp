// The daily rewards, the mode screen and the shop's pages in the shipped menu
// under `brawl sim`: the chain over restarts on a set clock, the countdown in
// both languages, the lock labels at the stage levels, three-against-one
// against team, and the three page tabs.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace brawl {
namespace {

using nlohmann::json;

// Runs the simulated game from start to end with scripted clicks and a chosen clock, then checks
// the JSON dump it returns. One helper starts a run, one picks a named object out of the dump, and
// one proves that the scripted clicks reached their buttons. State passes between runs through
// files: a shared --data-dir carries prefs and wallet over a restart, while --prefs seeds a run.
// The runs of the chain test must keep their order, as later ones depend on what earlier ones
// stored.
constexpr std::int64_t kT0 = 638'000'000'000'000'000;  // ticks
// A tick is 100 ns, ten million to the second, so a day is 864,000,000,000 ticks. The LL keeps the
// product in 64 bits, as 32 could not hold it.
constexpr std::int64_t kDay = 86'400LL * 10'000'000;

json sim(const testing::TempFolder& dir, std::vector<std::string> args) {
  return testing::simDump(dir, std::move(args));
}

// Returns a reference into the dump, so the dump must outlive it; the first object with the name
// wins. A missing name records a failure without stopping the test, but the null value returned
// then throws at a key lookup such as ["text"], and that ends it.
const json& object(const json& dump, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["name"] == name) return o;
  static const json none;
  ADD_FAILURE() << "no object " << name;
  return none;
}

// A click that finds no button or no call is reported as an event in the dump. Without this check
// a mistyped name could pass wherever the expected state equals the untouched one.
void expectNoMissedClicks(const json& dump) {
  for (const json& e : dump["events"])
    EXPECT_TRUE(e["kind"] != "buttonNotFound" && e["kind"] != "callNotFound") << e.dump();
}

TEST(DailySim, TheChainRunsOnOverRestarts) {
  testing::TempFolder dir;
  const std::string data = (dir.path() / "store").string();
  // A new player: the chain starts on the first frame, step 1 counts down a day.
  auto first = sim(
      dir, {"--scene", "0", "--seconds", "1", "--now", std::to_string(kT0), "--data-dir", data});
  // The start is held as text, so it goes through stoll before it is compared as ticks. The window
  // of ten million ticks is the one second the run lasts.
  const std::string started = first["prefs"]["lastDaliyOpen"];
  EXPECT_GE(std::stoll(started), kT0);
  EXPECT_LT(std::stoll(started), kT0 + 10'000'000);
  EXPECT_EQ(first["prefs"]["buttonfalses"], 1);
  EXPECT_EQ(object(first, "DailyTimer")["text"], "23h 59m 59s");
  EXPECT_EQ(object(first, "DailyClaim1")["interactable"], false);
  // Back a day later, less a minute: the wait ran on while the game was closed.
  auto early = sim(dir, {"--scene", "0", "--seconds", "1", "--now",
                         std::to_string(kT0 + kDay - 600'000'000), "--data-dir", data});
  EXPECT_EQ(object(early, "DailyTimer")["text"], "0h 00m 59s");
  EXPECT_EQ(early["prefs"]["lastDaliyOpen"], started) << "the stored start stays";
  EXPECT_EQ(object(early, "DailyClaim1")["interactable"], false);
  // A minute later it is ready; the claim pays the next step and starts it.
  auto input = dir.write("claim.json", R"([{"at": 0.5, "click": "DailyRewardPanel.Panel"},
                                           {"at": 1.0, "click": "DailyReward1.ClimeClick"}])");
  // Step 1 was stamped less than a second after kT0, so a day and one second after kT0 is past its
  // wait, whichever frame set the stamp.
  const std::int64_t later = kT0 + kDay + 10'000'000;
  // No clicks here: this run shows the ready state and the purse without using up the claim that
  // the next run makes.
  auto before = sim(dir, {"--scene", "0", "--seconds", "0.5", "--now", std::to_string(later),
                          "--data-dir", data});
  EXPECT_EQ(object(before, "DailyTimer")["text"], "CLime!");
  EXPECT_EQ(object(before, "DailyClaim1")["interactable"], true);
  EXPECT_EQ(object(before, "DailyBadge")["shown"], true);
  const int purse = before["shared"]["CoinLevels.Coin"];
  EXPECT_EQ(purse, 0) << "the menu reads a wallet never written as empty, not as the arena's purse";
  auto claimed = sim(dir, {"--scene", "0", "--seconds", "1.5", "--now", std::to_string(later),
                           "--data-dir", data, "--input", input.string()});
  expectNoMissedClicks(claimed);
  EXPECT_EQ(claimed["shared"]["CoinLevels.Coin"], purse + 10'000);
  EXPECT_EQ(claimed["prefs"]["buttonfalses"], 2);
  // Step 2 keeps its start under its own key. The claim is clicked one second into the run, so the
  // stamp must lie after the time the run began.
  const std::string step2 = claimed["prefs"]["lastDaliyOpen2"];
  EXPECT_GT(std::stoll(step2), later);
  EXPECT_EQ(object(claimed, "DailyTimer")["text"], "23h 59m 59s");
  EXPECT_EQ(object(claimed, "DailyClaim1")["interactable"], false);
  EXPECT_EQ(object(claimed, "DailyBadge")["shown"], false);
  // The next start reads step 2's stored time back.
  auto again = sim(dir, {"--scene", "0", "--seconds", "0.5", "--now", std::to_string(later),
                         "--data-dir", data});
  EXPECT_EQ(again["prefs"]["lastDaliyOpen2"], step2);
  EXPECT_EQ(again["prefs"]["buttonfalses"], 2);
  EXPECT_EQ(again["shared"]["CoinLevels.Coin"], purse + 10'000);
}

TEST(DailySim, ClockMovesDriveTheChainInOneRun) {
  testing::TempFolder dir;
  // A clock entry shifts the running clock by seconds. The day added at 1 s makes step 1 ready in
  // time for the claim at 2 s.
  auto input = dir.write("moves.json", R"([{"at": 1, "clock": 86400},
                                           {"at": 1.5, "click": "DailyRewardPanel.Panel"},
                                           {"at": 2, "click": "DailyReward1.ClimeClick"},
                                           {"at": 3, "clock": -7200}])");
  // Stopping at 2.5 s keeps the move at 3 s out of this run, so the dump shows step 2 just begun.
  auto dump = sim(dir, {"--scene", "0", "--seconds", "2.5", "--now", std::to_string(kT0), "--input",
                        input.string()});
  expectNoMissedClicks(dump);
  EXPECT_EQ(dump["prefs"]["buttonfalses"], 2);
  EXPECT_EQ(object(dump, "DailyClaim2")["interactable"], false);
  EXPECT_EQ(object(dump, "DailyTimer")["text"], "23h 59m 59s");
  // The clock set back two hours: step 2 is ready at once.
  auto back = sim(dir, {"--scene", "0", "--seconds", "3.1", "--now", std::to_string(kT0), "--input",
                        input.string()});
  EXPECT_EQ(object(back, "DailyTimer")["text"], "CLime!");
  EXPECT_EQ(object(back, "DailyClaim2")["interactable"], true);
}

TEST(DailySim, TheCountdownSpeaksArabic) {
  testing::TempFolder dir;
  auto prefs = dir.write("prefs.json", R"({"Lanugue": 1, "LanugueStart": 1})");
  auto dump = sim(dir, {"--scene", "0", "--seconds", "1", "--now", std::to_string(kT0), "--prefs",
                        prefs.string()});
  // The text is in logical order, hours first, though an editor may draw it from right to left.
  EXPECT_EQ(object(dump, "DailyTimer")["text"], "23س 59د 59ث");
  EXPECT_EQ(object(dump, "DailyTitle")["text"], "المكافآت اليومية");
}

// The order is the unlock order: the lock test treats index i as open when i is below the unlocked
// count. The names are also spliced into object names, as in ModeTeamLock and ModeTeamSwitch.
std::vector<std::string> modeNames() {
  return {"Team",    "Hard",  "FasterWeapons",   "RestoringHealth",
          "OneShot", "RPG47", "CollectTheBalls", "3VS1"};
}

TEST(ModesSim, LockLabelsAtTheStageLevels) {
  // How many switches each stored level unlocks.
  const std::map<int, std::size_t> open{{1, 0}, {2, 1}, {4, 1}, {5, 2}, {34, 7}, {35, 8}, {-4, 0}};
  testing::TempFolder dir;
  // The shop test makes the same call without "on"; here "on" picks the button whose press opens
  // the modes panel.
  auto input = dir.write("open.json", R"([{"at": 0.5, "click": "Shop._PanelShop",
                                           "on": "ModesButton"}])");
  for (auto& [level, unlocked] : open) {
    SCOPED_TRACE("level " + std::to_string(level));
    auto prefs = dir.write("prefs.json", "{\"Levels\": " + std::to_string(level) + "}");
    auto dump = sim(dir, {"--scene", "0", "--seconds", "1", "--prefs", prefs.string(), "--input",
                          input.string()});
    expectNoMissedClicks(dump);
    EXPECT_EQ(object(dump, "ModesPanel")["shown"], true);
    EXPECT_EQ(dump["shared"]["UnlockLevels.UnlockLevelsManager"], static_cast<int>(unlocked));
    auto names = modeNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const json& lock = object(dump, "Mode" + names[i] + "Lock");
      // Level 5 unlocks two, so Team and Hard lose their lock and can be pressed, while
      // FasterWeapons and the rest keep the lock and stay grey.
      EXPECT_EQ(lock["shown"], i >= unlocked) << names[i];
      EXPECT_EQ(object(dump, "Mode" + names[i] + "Switch")["interactable"], i < unlocked)
          << names[i];
    }
  }
}

TEST(ModesSim, ThreeAgainstOneTurnsTeamOffAndGreysIt) {
  testing::TempFolder dir;
  // Level 35 opens the last switch, 3VS1, which the second click needs. Team starts switched on so
  // that its fall to 0 is visible.
  auto prefs = dir.write("prefs.json", R"({"Levels": 35, "Teambutton": 1, "TeamWeapons": 1})");
  auto input =
      dir.write("vs.json", R"([{"at": 0.5, "click": "Shop._PanelShop", "on": "ModesButton"},
                                        {"at": 1, "click": "Button3VS1.On"}])");
  auto dump = sim(dir, {"--scene", "0", "--seconds", "1.5", "--prefs", prefs.string(), "--input",
                        input.string()});
  expectNoMissedClicks(dump);
  EXPECT_EQ(dump["prefs"]["VS"], 1);
  EXPECT_EQ(dump["prefs"]["VSbutton"], 1);
  EXPECT_EQ(dump["prefs"]["Teambutton"], 0);
  EXPECT_EQ(dump["prefs"]["TeamWeapons"], 0);
  EXPECT_EQ(object(dump, "ModeTeamSwitch")["interactable"], false);
  // Off again: team is free to press, and stays off.
  auto off = dir.write("off.json", R"([{"at": 0.5, "click": "Shop._PanelShop", "on": "ModesButton"},
                                       {"at": 1, "click": "Button3VS1.On"},
                                       {"at": 1.2, "click": "Button3VS1.On"}])");
  auto freed = sim(dir, {"--scene", "0", "--seconds", "1.5", "--prefs", prefs.string(), "--input",
                         off.string()});
  EXPECT_EQ(freed["prefs"]["VS"], 0);
  // Team was on in the seeded prefs, so a 0 here shows that leaving 3VS1 does not bring the
  // earlier choice back.
  EXPECT_EQ(freed["prefs"]["Teambutton"], 0);
  EXPECT_EQ(object(freed, "ModeTeamSwitch")["interactable"], true);
}

TEST(ShopSim, ThePageTabsShowOnePageEach) {
  testing::TempFolder dir;
  const std::map<std::string, int> tabs{{"ShopSwitchButton.button1", 0},
                                        {"ShopSwitchButton.button2", 1},
                                        {"ShopSwitchButton.button3", 2}};
  for (auto& [op, page] : tabs) {
    SCOPED_TRACE(op);
    // Page 2 is opened first, so button1 and button2 have to change the page rather than find it
    // already showing; button3 is pressed twice and must stay. The raw string breaks off inside
    // the last click's quotes, and the tab's name is spliced in there.
    auto input = dir.write("tab.json", R"([{"at": 0.5, "click": "Shop._PanelShop"},
                                            {"at": 0.7, "click": "ShopSwitchButton.button3"},
                                            {"at": 1, "click": ")" +
                                           op + "\"}]");
    auto dump = sim(dir, {"--scene", "0", "--seconds", "1.2", "--input", input.string()});
    expectNoMissedClicks(dump);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(object(dump, "ShopPage" + std::to_string(k))["shown"], k == page) << k;
      EXPECT_EQ(object(dump, "ShopTab" + std::to_string(k) + "Mark")["shown"], k == page) << k;
    }
  }
}

TEST(ModesSim, AClickOnANamedButtonNeedsAName) {
  testing::TempFolder dir;
  auto input = dir.write("bad.json", R"([{"at": 0.5, "click": "Shop._PanelShop", "on": 3}])");
  std::ostringstream out, err;
  // Calls runSim directly because the exit code and the error text are what matter here, and the
  // sim helper hands back just a dump.
  EXPECT_EQ(runSim({"--scene", "0", "--seconds", "1", "--input", input.string()}, out, err), 2);
  EXPECT_NE(err.str().find("\"on\" must be the name of a button object"), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace brawl
