// Replays: a run recorded step by step (as the window records it) plays back
// through `brawl sim --replay` to the dump the same run gives headless, byte
// for byte; replays from another build or other scene data are refused, and a
// malformed file is named with its line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/versus.h"
#include "platform/world.h"
#include "scene_fixture.h"
#include "sim/replay.h"
#include "sim/sim.h"
#include "state/shared.h"

using namespace brawl;
using brawl::testing::TempFolder;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kNow = 638'500'000'000'000'000;

struct SimRun {
  int code = 0;
  std::string out, err;
};

SimRun sim(std::vector<std::string> args) {
  std::ostringstream out, err;
  SimRun r;
  r.code = runSim(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Records `steps` steps of the game driven by an input script, with the
// recorder around each step as the window's loop has it; `between` runs
// before each step, as the window's own screens do.
fs::path recordScripted(const TempFolder& dir, int scene, const fs::path& script, int steps,
                        const std::function<void(World&, int step)>& between = {}) {
  state::resetAll();
  const fs::path file = dir.path() / "run.replay";
  GameConfig config;
  config.prefsDir = dir.path() / "store";
  config.firstScene = scene;
  config.seed = 3;
  config.clockStartTicks = kNow;
  // The headless adverts' length, so the run matches `brawl sim` exactly.
  ReplayRecorder recorder(file, config.dataDir, 5.0);
  config.beforeFirstScene = [&](World& w) { recorder.begin(w, config); };
  auto world = makeGame(config);
  recorder.attach(*world);
  InputScript input(script);
  for (int i = 0; i < steps && !world->quitRequested(); ++i) {
    if (between) between(*world, i);
    input.before(*world);
    recorder.beforeStep(*world, false);
    world->frame(kReplayStep);
    recorder.afterStep(*world);
    input.after(*world);
  }
  recorder.detach(*world);
  return file;
}

json header(const json& changes = json::object()) {
  json h = {{"replay", kReplayVersion},
            {"build", buildId()},
            {"data", sceneDataHash(sceneDataDir())},
            {"seed", 1},
            {"now", kNow},
            {"scene", 1},
            {"step", kReplayStep},
            {"advertSeconds", 4.0},
            {"prefs", json::object()}};
  h.update(changes);
  return h;
}

std::string lines(const std::vector<json>& body) {
  std::string text;
  for (auto& j : body) text += j.dump() + "\n";
  return text;
}

}  // namespace

// The menu (clicks, a moved clock, adverts told how to end) and a fight
// (the stick, presses and holds).
TEST(Replay, ARecordedRunReplaysToTheSameDumpAsTheRunHeadless) {
  struct Case {
    int scene;
    const char* script;
    int steps;
  };
  const Case cases[] = {
      {0,
       R"([{"at": 0.5, "click": "Shop._PanelShop"}, {"at": 1.0, "clock": -3600},
           {"at": 1.2, "ads": "Skipped"}, {"at": 1.5, "click": "Shop._PanelShop"}])",
       150},
      {3,
       R"([{"at": 4.0, "axis": "Horizontal", "value": 1}, {"at": 4.5, "press": "Jump"},
           {"at": 4.6, "press": "Jump"}, {"at": 5.0, "axis": "Horizontal", "value": -0.5},
           {"at": 5.2, "hold": "AttckHand", "for": 1.5}, {"at": 6.0, "press": "Dash"}])",
       480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scene " + std::to_string(c.scene));
    TempFolder dir;
    fs::path script = dir.write("input.json", c.script);
    fs::path file = recordScripted(dir, c.scene, script, c.steps);
    SimRun replayed = sim({"--replay", file.string(), "--dump", "-"});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    SimRun headless = sim({"--scene", std::to_string(c.scene), "--seed", "3", "--now",
                           std::to_string(kNow), "--input", script.string(), "--seconds",
                           std::to_string(c.steps / 60.0), "--dump", "-"});
    ASSERT_EQ(headless.code, 0) << headless.err;
    EXPECT_EQ(replayed.out, headless.out);
    // Only the steps that changed something are written, one line each at most
    // for the fight's input, plus the header and the end.
    std::ifstream in(file);
    std::string last;
    int count = 0;
    for (std::string l; std::getline(in, l);) last = l, ++count;
    EXPECT_LT(count, 20);
    EXPECT_EQ(json::parse(last), json({{"end", c.steps}}));
  }
}

TEST(Replay, AReplayFromAnotherBuildOrOtherSceneDataIsRefusedInOneLine) {
  TempFolder dir;
  auto other = dir.write("build.replay",
                         lines({header({{"build", "0.9.0-000000000000"}}), json{{"end", 10}}}));
  SimRun r = sim({"--replay", other.string(), "--dump", "-"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("recorded by build 0.9.0-000000000000"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_TRUE(r.out.empty());

  // The same replay on scene data with one value changed.
  auto file = dir.write("data.replay", lines({header(), json{{"end", 10}}}));
  fs::copy(sceneDataDir(), dir.path() / "data", fs::copy_options::recursive);
  { std::ofstream(dir.path() / "data" / "tags.json", std::ios::app) << "\n"; }
  const char* before = std::getenv("BRAWL_DATA");
  std::string kept = before ? before : "";
  setenv("BRAWL_DATA", (dir.path() / "data").c_str(), 1);
  r = sim({"--replay", file.string(), "--dump", "-"});
  if (before)
    setenv("BRAWL_DATA", kept.c_str(), 1);
  else
    unsetenv("BRAWL_DATA");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("recorded on other scene data"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

  // On the data it was made for it plays.
  r = sim({"--replay", file.string(), "--dump", "-"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)["frame"], 10);
}

TEST(Replay, AMalformedReplayNamesTheFileAndLineAndExits2) {
  struct Case {
    std::string text;
    std::string where;  // ":line: start of the reason"
  };
  const std::string h = header().dump() + "\n";
  const Case cases[] = {
      {"", ":1: empty"},
      {"not json\n", ":1: not a JSON object"},
      {R"({"seed": 1})"
       "\n",
       ":1: not a replay"},
      {header({{"replay", 2}}).dump() + "\n", ":1: replay format 2"},
      {header({{"now", -5}}).dump() + "\n", ":1: \"now\""},
      {header({{"prefs", {{"Coin", true}}}}).dump() + "\n", ":1: stored value \"Coin\""},
      {h + R"({"step": 0, "axis": {"Horizontal": 1}})"
           "\n",
       ":2: expected \"step\""},
      {h + R"({"step": 3, "axis": {"Horizontal": 2}})"
           "\n",
       ":2: axis \"Horizontal\""},
      {h + R"({"step": 3, "buttons": {"Jump": "sideways"}})"
           "\n",
       ":2: button \"Jump\""},
      {h + R"({"step": 3, "wobble": 1})"
           "\n",
       ":2: unexpected key \"wobble\""},
      {h + R"({"step": 3, "shared": {"Nobody.Home": true}})"
           "\n",
       ":2: \"Nobody.Home\""},
      {h + R"({"step": 3, "shared": {"SettingsMenu.Open": 4}})"
           "\n",
       ":2: shared variable"},
      {h + R"({"step": 3, "click": 4})"
           "\n",
       ":2: a clicked or called object needs"},
      {h + R"({"step": 3, "click": 4, "name": "A", "axis": {"Horizontal": 1}})"
           "\n",
       ":2: an act line holds only the act"},
      {h + R"({"step": 5})"
           "\n"
           R"({"step": 4})"
           "\n",
       ":3: step 4 after step 5"},
      {h + R"({"end": 4})"
           "\n"
           R"({"step": 4})"
           "\n",
       ":3: nothing may follow"},
      {h + R"({"step": 9})"
           "\n"
           R"({"end": 4})"
           "\n",
       ":3: ends at step 4"},
      {h + "[1, 2]\n", ":2: not a JSON object"},
      {h + std::string(100, '[') + std::string(100, ']') + "\n", ":2: not a JSON object"},
      // A key with a line break in it is echoed on the one line.
      {h + R"({"step": 3, "wob\nble": 1})"
           "\n",
       ":2: unexpected key \"wob"},
      // Bounds: a scene past an int is not scene 1, a run of a day at most
      // (a huge end or step ran until killed), a line of at most a mebibyte.
      {header({{"scene", 4294967297ull}}).dump() + "\n", ":1: \"scene\" must be a build index"},
      {header({{"advertSeconds", 1e300}}).dump() + "\n", ":1: \"advertSeconds\" must be 0 to"},
      {h + R"({"end": 1000000000000000})"
           "\n",
       ":2: ends after step 5184000"},
      {h + R"({"step": 18446744073709551615, "axis": {"Horizontal": 1}})"
           "\n",
       ":2: step 18446744073709551615 after step 5184000"},
      {h + R"({"step": 3, "name": ")" + std::string(2 << 20, 'x') + "\"}\n",
       ":2: a line longer than 1 MiB"},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = dir.write("bad.replay", c.text);
    SimRun r = sim({"--replay", file.string(), "--dump", "-"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind(file.string() + c.where, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  SimRun missing = sim({"--replay", (dir.path() / "none.replay").string()});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("none.replay: cannot read the replay"), std::string::npos);
  // A named pipe would wait for a writer before the first frame.
  const fs::path fifo = dir.path() / "pipe.replay";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  SimRun piped = sim({"--replay", fifo.string()});
  EXPECT_EQ(piped.code, 2);
  EXPECT_EQ(piped.err, fifo.string() + ": cannot read the replay (a pipe, not a regular file)\n");
  // A replay says where the run starts: the options that would say otherwise are refused.
  auto fine = dir.write("fine.replay", lines({header(), json{{"end", 1}}}));
  EXPECT_EQ(sim({"--replay", fine.string(), "--scene", "2"}).code, 2);
}

// A run cut short keeps what it wrote: it plays to its last line, and a
// click on an object the world no longer has there stops it with the line.
// The window's join screen starts a match between two steps: a replay cannot
// play that, so the recording ends there, a whole replay of the run so far.
TEST(Replay, AVersusMatchBegunInTheWindowEndsTheRecordingThere) {
  TempFolder dir;
  fs::path script = dir.write("input.json", R"([{"at": 0.5, "click": "Shop._PanelShop"}])");
  constexpr int kBegun = 90;
  fs::path file = recordScripted(dir, 0, script, 200, [](World& w, int step) {
    if (step != kBegun) return;
    state::versus::Config c;
    versus::begin(w, c);
    w.loadSceneNow(c.arena);
  });
  std::ifstream in(file);
  std::string last;
  for (std::string l; std::getline(in, l);) last = l;
  EXPECT_EQ(json::parse(last), json({{"end", kBegun}}));
  SimRun replayed = sim({"--replay", file.string(), "--dump", "-"});
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  SimRun headless =
      sim({"--scene", "0", "--seed", "3", "--now", std::to_string(kNow), "--input", script.string(),
           "--seconds", std::to_string(kBegun / 60.0), "--dump", "-"});
  ASSERT_EQ(headless.code, 0) << headless.err;
  EXPECT_EQ(replayed.out, headless.out);
}

TEST(Replay, ACutShortRunPlaysToItsLastLineAndAStaleClickStopsIt) {
  TempFolder dir;
  auto cut =
      dir.write("cut.replay", lines({header(), json{{"step", 30}, {"axis", {{"Horizontal", 1.0}}}},
                                     json{{"step", 45}, {"axis", {{"Horizontal", 0.0}}}}}));
  SimRun r = sim({"--replay", cut.string(), "--dump", "-"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)["frame"], 45);

  auto stale = dir.write("stale.replay",
                         lines({header(), json{{"step", 2}, {"click", 0}, {"name", "NoSuchButton"}},
                                json{{"end", 5}}}));
  r = sim({"--replay", stale.string(), "--dump", "-"});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind(stale.string() + ":2: the run no longer matches", 0), 0u) << r.err;
}
