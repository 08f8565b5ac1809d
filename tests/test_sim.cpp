// `brawl sim`: options, the input script, the preferences file, the dump, and
// the exit codes. Most runs are in-process on a fixture data folder with test
// components; a few run the built executable on engine features only.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/world.h"
#include "scene_fixture.h"
#include "sim/sim.h"

using namespace brawl;
using brawl::testing::DataFolder;
using brawl::testing::TempFolder;
using nlohmann::json;

namespace {

// Logs what the input looks like whenever it changes.
struct SimInputProbe : Component {
  // The state of each button at the last look. operator[] gives false for a button not seen yet,
  // so one that is up at the start logs nothing.
  std::map<std::string, bool> held;
  float axis = 0.0f;
  void onFrame() override {
    auto f = "F" + std::to_string(world().time().frame) + " ";
    auto& in = world().input();
    for (const char* b : {"Jump", "Dash", "AttckHand"}) {
      // A press is logged in every frame that reports it, without comparing with the frame before,
      // so a press lasting two frames would give two lines. It is logged ahead of the held change,
      // and the expected logs depend on that order.
      if (in.pressed(b)) world().log(f + "pressed " + b);
      if (in.held(b) != held[b]) world().log(f + (in.held(b) ? "held " : "released ") + b);
      held[b] = in.held(b);
    }
    if (in.axis("Horizontal") != axis) {
      axis = in.axis("Horizontal");
      std::ostringstream s;
      s << f << "axis " << axis;
      world().log(s.str());
    }
  }
};

// Operations for the fixture's buttons.
struct SimButtons : Component {
  void Hit() { world().log("hit at " + std::to_string(world().time().frame)); }
  void ShowAd() {
    world().adverts().initialize("test");
    world().adverts().show("rewardedVideo", guarded([this](AdResult r) {
                             world().log(std::string("ad ") + adResultName(r));
                           }));
  }
  void Clock() { world().log("clock " + std::to_string(world().clock().now())); }
  void Pause() { world().setTimeScale(0.0); }
  void Quit() { world().quit(); }
  void Next() { world().loadScene(1); }
  void Roll() { world().log("roll " + std::to_string(world().randomRange(0, 1000))); }
  void Beep() { world().playClip(object(), Clip{"thud"}); }
  // Played at a place and not on an object, which is why its event in the dump carries a null
  // object where Beep names the Hub.
  void BeepThere() { world().playClipAt(Clip{"thud"}, {1.0f, 2.0f}); }
  void Open() { world().urls().open("https://example.org/brawl"); }
};

// Registration happens while this constant is initialised, ahead of the tests, because scene data
// can only name types the registry knows. The names given here are the ones used in the JSON:
// "SimButtons.Hit" is the type, a dot and the operation.
const bool registered = [] {
  auto& r = ComponentRegistry::global();
  r.add<SimInputProbe>("SimInputProbe");
  r.add<SimButtons>("SimButtons")
      .op("Hit", &SimButtons::Hit)
      .op("ShowAd", &SimButtons::ShowAd)
      .op("Clock", &SimButtons::Clock)
      .op("Pause", &SimButtons::Pause)
      .op("Quit", &SimButtons::Quit)
      .op("Next", &SimButtons::Next)
      .op("Roll", &SimButtons::Roll)
      .op("Beep", &SimButtons::Beep)
      .op("BeepThere", &SimButtons::BeepThere)
      .op("Open", &SimButtons::Open);
  return true;
}();

// Pastes both strings into JSON text without escaping, so they must not contain quotes or
// backslashes.
std::string button(const std::string& name, const std::string& op, bool shown = true) {
  return R"({"name": ")" + name + R"(", "shown": )" + (shown ? "true" : "false") +
         R"(, "widget": {"kind": "button"}, "onClick": [")" + op + R"("]})";
}

// Scene 0 holds twelve objects: Probe, Hub, eight buttons, Crate and Floor. The dump test counts
// them, so an object added here changes that number. Crate's x has six decimals so that the
// rounding in the dump can be seen.
std::map<std::string, std::string> simFiles() {
  return {{"tags.json", R"({"tags": ["Wall"], "layers": {"Ground": 8}})"},
          {"clips.json", R"({"clips": ["thud"]})"},
          {"scenes/0.json", R"({"name": "Sim", "objects": [
             {"name": "Probe", "components": [{"type": "SimInputProbe"}]},
             {"name": "Hub", "audio": {}, "components": [{"type": "SimButtons"}]},
             )" + button("HitButton", "SimButtons.Hit") +
                                "," + button("AdButton", "SimButtons.ShowAd") + "," +
                                button("ClockButton", "SimButtons.Clock") + "," +
                                button("PauseButton", "SimButtons.Pause") + "," +
                                button("QuitButton", "SimButtons.Quit") + "," +
                                button("NextButton", "SimButtons.Next") + "," +
                                button("RollButton", "SimButtons.Roll") + "," +
                                button("HiddenButton", "SimButtons.Hit", false) + R"(,
             {"name": "Crate", "body": {"kind": "dynamic"}, "position": [0.123456, 4],
              "colliders": [{"shape": "box", "size": [1, 1]}]},
             {"name": "Floor", "tag": "Wall", "layer": "Ground", "position": [0, -2],
              "colliders": [{"shape": "box", "size": [20, 1]}]}]})"},
          {"scenes/1.json", R"({"objects": [{"name": "Second"}]})"}};
}

// code starts at -1, which is none of the exit codes the tests expect. dump stays null unless the
// run ended with 0.
struct SimRun {
  int code = -1;
  std::string out, err;
  json dump;
};

struct SimTest : ::testing::Test {
  // The test framework builds a new fixture for each test, so a test may overwrite a scene in this
  // folder without touching the others.
  DataFolder data{simFiles()};
  TempFolder files{"brawl-sim-test-"};
  std::string oldEnv;
  // Tells a variable that was not set from one set to an empty string, so TearDown can unset it or
  // put the old value back.
  bool hadEnv = false;

  void SetUp() override {
    if (const char* e = std::getenv("BRAWL_DATA")) {
      hadEnv = true;
      // Copied at once, because the pointer from getenv may no longer hold after the setenv below.
      oldEnv = e;
    }
    // Both ways of running find their data through this variable: runSim in this process, and the
    // executable, which inherits the environment.
    setenv("BRAWL_DATA", data.path().c_str(), 1);
  }
  void TearDown() override {
    if (hadEnv)
      setenv("BRAWL_DATA", oldEnv.c_str(), 1);
    else
      unsetenv("BRAWL_DATA");
  }

  std::string file(const std::string& name, const std::string& text) {
    return files.write(name, text).string();
  }

  // Runs in-process with the dump sent to standard output, which is the out stream here. The
  // arguments are taken by value, so the caller's list does not grow and can be used for a second
  // run.
  SimRun sim(std::vector<std::string> args) {
    SimRun r;
    std::ostringstream out, err;
    args.push_back("--dump");
    args.push_back("-");
    r.code = runSim(args, out, err);
    r.out = out.str();
    r.err = err.str();
    // Failing runs are expected to print no dump, so parsing is limited to code 0. Assert the code
    // before reading dump.
    if (r.code == 0) r.dump = json::parse(r.out);
    return r;
  }
  // The script is written as input.json, replacing the one from an earlier call in the same test.
  // The tests for malformed scripts look for that name in the message.
  SimRun simInput(const std::string& script, std::vector<std::string> more = {}) {
    more.push_back("--input");
    more.push_back(file("input.json", script));
    return sim(more);
  }
};

std::vector<std::string> logLines(const json& dump) {
  std::vector<std::string> out;
  for (auto& l : dump["log"]) out.push_back(l.get<std::string>());
  return out;
}

TEST_F(SimTest, PressHoldAndAxisReachTheGameOnTheirFrames) {
  // The entries are not in order of time, yet the log is: the one at 0.25 s comes out first, in
  // frame 15. An axis keeps its value until another entry changes it, so -1 lasts through frame 44
  // and no return to 0 is logged.
  SimRun r = simInput(R"([
    {"at": 0.5, "press": "Jump"},
    {"at": 1.0, "hold": "Dash", "for": 0.5},
    {"at": 0.25, "axis": "Horizontal", "value": -1},
    {"at": 0.75, "axis": "Horizontal", "value": 0.5}])",
                      {"--seconds", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Frame n runs at unscaled time n/60: 0.5 s is frame 30. A press lasts that
  // frame; a hold of 0.5 s from frame 60 covers frames 60 to 89.
  EXPECT_EQ(logLines(r.dump),
            (std::vector<std::string>{"F15 axis -1", "F30 pressed Jump", "F30 held Jump",
                                      "F31 released Jump", "F45 axis 0.5", "F60 pressed Dash",
                                      "F60 held Dash", "F90 released Dash"}));
  EXPECT_EQ(r.dump["frame"], 120);
  EXPECT_EQ(r.dump["time"], 2.0);
}

TEST_F(SimTest, ClicksRunTheButtonOrAreListedAsNotFound) {
  // The last entry lies far beyond the end of the run. It is accepted, never applied, and not
  // listed as a click that failed.
  SimRun r = simInput(R"([
    {"at": 0.1, "click": "SimButtons.Hit"},
    {"at": 0.2, "click": "SimButtons.Missing"},
    {"at": 0.3, "click": "SimButtons.Pause2"},
    {"at": 1e300, "click": "SimButtons.Hit"}])",
                      {"--seconds", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Applied before frame 6 runs: the game has finished frame 5.
  EXPECT_EQ(logLines(r.dump), (std::vector<std::string>{"hit at 5"}));
  // Events carry the frame about to run, 0.2 x 60 = 12, while the component's own log above reads
  // the last finished one. The click that worked leaves no event.
  EXPECT_EQ(r.dump["events"], json::parse(R"([{"frame": 0, "kind": "sceneLoaded", "scene": 0},
                            {"frame": 12, "kind": "buttonNotFound", "op": "SimButtons.Missing"},
                            {"frame": 18, "kind": "buttonNotFound", "op": "SimButtons.Pause2"}])"));
}

// Bound to Hit, but hidden: a player could not press it, yet a call reaches
// the operation directly, as would a press the button let through.
TEST_F(SimTest, AHiddenButtonIsNotFoundButItsOperationCanBeCalled) {
  // Replaces the scene so that the only button bound to Hit is hidden. The fixture's visible
  // HitButton would otherwise answer the click.
  data.write("scenes/0.json",
             R"({"objects": [{"name": "Hub", "audio": {}, "components": [{"type": "SimButtons"}]},
    )" + button("HiddenButton", "SimButtons.Hit", false) +
                 "]}");
  SimRun r = simInput(R"([
    {"at": 0, "click": "SimButtons.Hit"},
    {"at": 0.1, "call": "SimButtons.Hit"},
    {"at": 0.2, "call": "SimButtons.Missing"},
    {"at": 0.3, "call": "Nobody.Hit"},
    {"at": 0.4, "call": "SimButtons.Beep"}])",
                      {"--seconds", "0.5"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(logLines(r.dump), (std::vector<std::string>{"hit at 5"}));
  // An action at 0 s belongs to frame 1, the first to run, since frame 0 is the load. Clicks and
  // calls that find nothing are told apart by the event's kind.
  EXPECT_EQ(r.dump["events"], json::parse(R"([{"frame": 0, "kind": "sceneLoaded", "scene": 0},
                            {"frame": 1, "kind": "buttonNotFound", "op": "SimButtons.Hit"},
                            {"frame": 12, "kind": "callNotFound", "op": "SimButtons.Missing"},
                            {"frame": 18, "kind": "callNotFound", "op": "Nobody.Hit"},
                            {"frame": 24, "kind": "sound", "clip": "thud", "object": "Hub"}])"));
}

TEST_F(SimTest, SoundsAndOpenedAddressesAreEventsOfTheirFrame) {
  SimRun r = simInput(R"([
    {"at": 0.1, "call": "SimButtons.Beep"},
    {"at": 0.2, "call": "SimButtons.BeepThere"},
    {"at": 0.3, "call": "SimButtons.Open"}])",
                      {"--seconds", "0.5"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.dump["events"], json::parse(R"([{"frame": 0, "kind": "sceneLoaded", "scene": 0},
                            {"frame": 6, "kind": "sound", "clip": "thud", "object": "Hub"},
                            {"frame": 12, "kind": "sound", "clip": "thud", "object": null},
                            {"frame": 18, "kind": "openUrl", "url": "https://example.org/brawl"}])"));
}

TEST_F(SimTest, ObjectsShowTheirTurnScaleAndWhatTheirWidgetShows) {
  data.write("scenes/0.json", R"({"objects": [
    {"name": "Turned", "position": [1, 2], "rotation": 30, "scale": [2, -1],
     "children": [{"name": "Inner", "rotation": 15, "scale": [0.5, 3]}]},
    {"name": "Label", "widget": {"kind": "text", "text": "Fight!", "textColor": "#ff8000c0",
                                  "color": "#000000"}},
    {"name": "Sign", "widget": {"kind": "worldText", "text": "3"}},
    {"name": "Play", "widget": {"kind": "button", "text": "PLAY", "interactable": false}},
    {"name": "Bar", "widget": {"kind": "image", "color": "#10203040", "fill": 0.5}},
    {"name": "Volume", "widget": {"kind": "slider", "value": 0.25, "max": 2}},
    {"name": "Box", "widget": {"kind": "panel", "text": "hidden words"}}]})");
  // With 0 seconds no frame runs, so the dump shows the objects as they were loaded.
  SimRun r = sim({"--seconds", "0"});
  ASSERT_EQ(r.code, 0) << r.err;
  std::map<std::string, json> byName;
  for (auto& o : r.dump["objects"]) byName[o["name"].get<std::string>()] = o;
  // Takes its object by value, so erasing keys leaves the entry in byName whole. What remains is
  // compared exactly, so an extra key in the dump fails as well.
  auto without = [](json o, std::initializer_list<const char*> keys) {
    for (const char* k : keys) o.erase(k);
    return o;
  };
  const std::initializer_list<const char*> place{"name", "tag", "shown", "x", "y"};
  EXPECT_EQ(without(byName["Turned"], place),
            json::parse(R"({"rotation": 30.0, "scale": [2.0, -1.0]})"));
  // Turn and scale are the world's: the parent's and the child's together.
  EXPECT_EQ(without(byName["Inner"], place),
            json::parse(R"({"rotation": 45.0, "scale": [1.0, -3.0]})"));
  const std::initializer_list<const char*> common{"name", "tag",      "shown", "x",
                                                  "y",    "rotation", "scale"};
  // The text colour is the one dumped, read as red, green, blue, alpha: ff 80 00 c0 gives 255,
  // 128, 0, 192. The widget's own colour is left out.
  EXPECT_EQ(without(byName["Label"], common),
            json::parse(R"({"text": "Fight!", "color": [255, 128, 0, 192]})"));
  // With no text colour given, the default is opaque white.
  EXPECT_EQ(without(byName["Sign"], common),
            json::parse(R"({"text": "3", "color": [255, 255, 255, 255]})"));
  EXPECT_EQ(without(byName["Play"], common),
            json::parse(R"({"text": "PLAY", "interactable": false})"));
  // The image's fill of 0.5 does not appear in the dump, only its colour.
  EXPECT_EQ(without(byName["Bar"], common), json::parse(R"({"color": [16, 32, 48, 64]})"));
  EXPECT_EQ(without(byName["Volume"], common), json::parse(R"({"value": 0.25, "max": 2.0})"));
  // A panel draws no words, so the text it was given is not dumped and nothing is left once the
  // common keys are gone.
  EXPECT_EQ(without(byName["Box"], common), json::object());
}

TEST_F(SimTest, TraceSamplesTheSharedStateOnGameTime) {
  // Serves twice: it shows that no trace is written unless asked for, and its shared state is what
  // each sample below is compared with.
  SimRun plain = sim({"--seconds", "1"});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_FALSE(plain.dump.contains("trace"));

  // Paused at 1.5 s: game time stands still, so no sample follows.
  SimRun r = simInput(R"([{"at": 1.5, "click": "SimButtons.Pause"}])",
                      {"--seconds", "3", "--trace", "0.5"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(r.dump.contains("trace"));
  const json& trace = r.dump["trace"];
  // The pause is applied before frame 90 runs, so game time stops at 89/60, about 1.483 s, just
  // short of the third sample. Only those at 0.5 s and 1.0 s are taken, though the run goes on.
  ASSERT_EQ(trace.size(), 2u) << trace.dump();
  for (std::size_t i = 0; i < trace.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(trace[i]["frame"], 30 * (i + 1));
    EXPECT_EQ(trace[i]["time"], 0.5 * static_cast<double>(i + 1));
    EXPECT_EQ(trace[i]["scene"], 0);
    EXPECT_EQ(trace[i]["shared"], plain.dump["shared"]) << "nothing in the fixture changes it";
    // The four keys checked above are the whole sample.
    EXPECT_EQ(trace[i].size(), 4u);
  }

  // A period shorter than a frame samples every frame, once.
  for (const char* period : {"0.001", "1e-300"}) {
    // 0.1 s is six frames, hence six samples. At 1e-300 the period vanishes when added to a time
    // such as 0.1, so that row covers a period too small to move a sum forward.
    SimRun fine = sim({"--seconds", "0.1", "--trace", period});
    ASSERT_EQ(fine.code, 0) << fine.err;
    ASSERT_EQ(fine.dump["trace"].size(), 6u) << period;
    EXPECT_EQ(fine.dump["trace"][5]["frame"], 6) << period;
  }
}

TEST_F(SimTest, AdvertResultsFollowTheScript) {
  const std::pair<const char*, const char*> rows[] = {{"", "ad Finished"},
                                                      {"Finished", "ad Finished"},
                                                      {"Skipped", "ad Skipped"},
                                                      {"Failed", "ad Failed"}};
  for (auto [result, line] : rows) {
    SCOPED_TRACE(result);
    std::string script = "[";
    // The first row has no result and leaves this entry out, which shows that an advert finishes
    // unless the script says otherwise. The entry must come before the click, as it decides the
    // result of the advert shown next.
    if (*result) script += R"({"at": 0.1, "ads": ")" + std::string(result) + R"("},)";
    script += R"({"at": 0.2, "click": "SimButtons.ShowAd"}])";
    SimRun r = simInput(script, {"--seconds", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(logLines(r.dump), (std::vector<std::string>{line}));
    // A failed advert still reports its result but is not listed as shown. The frame is 11 because
    // the click at 0.2 s is applied before frame 12 runs.
    json shown = std::string(result) == "Failed"
                     ? json::array()
                     : json::parse(R"([{"placement": "rewardedVideo", "frame": 11}])");
    EXPECT_EQ(r.dump["adverts"], shown);
  }
}

TEST_F(SimTest, ClockStartsAtNowAndShiftsEitherWay) {
  // Entries with the same time apply in the order they are listed, so the click at 1 s already
  // sees the clock moved by 3600 s.
  SimRun r = simInput(R"([
    {"at": 0, "click": "SimButtons.Clock"},
    {"at": 1, "clock": 3600},
    {"at": 1, "click": "SimButtons.Clock"},
    {"at": 2, "clock": -7200},
    {"at": 2, "click": "SimButtons.Clock"}])",
                      {"--seconds", "3", "--now", "630000000000000000"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = logLines(r.dump);
  ASSERT_EQ(lines.size(), 3u);
  // The first six characters are "clock " and the rest is the tick count.
  auto ticks = [&](int i) { return std::stoll(lines[i].substr(6)); };
  constexpr long long kSecond = 10'000'000;
  EXPECT_EQ(ticks(0), 630000000000000000LL);
  // Clicked before frame 60: 59 frames of simulated time have passed.
  EXPECT_NEAR(ticks(1) - ticks(0), 3600 * kSecond + 59 * kSecond / 60, 2);
  // One second of frames passes between the two clicks, so the difference is about -7199 s. Frames
  // of 1/60 s are not a whole number of ticks, and the slack of 2 takes up that rounding.
  EXPECT_NEAR(ticks(2) - ticks(1), -7200 * kSecond + 60 * kSecond / 60, 2);
}

TEST_F(SimTest, PausedGameEndsOnUnscaledTime) {
  // The requested length counts game time, which a pause stops, so without a second limit on
  // unscaled time this run would not end.
  SimRun r = simInput(R"([{"at": 0.5, "click": "SimButtons.Pause"}])", {"--seconds", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The game clock stopped near 0.5 s; the run ends at 1 x 10 + 60 s unscaled.
  EXPECT_EQ(r.dump["frame"], 70 * 60);
  // The pause comes before frame 30 runs, so only 29 frames moved the game clock.
  EXPECT_NEAR(r.dump["time"].get<double>(), 29.0 / 60, 1e-6);
}

TEST_F(SimTest, QuittingEndsTheRun) {
  SimRun r = simInput(R"([{"at": 0.5, "click": "SimButtons.Quit"}])", {"--seconds", "5"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Five seconds would be 300 frames. The run stops at the click instead, and still ends with code
  // 0 and a full dump.
  EXPECT_EQ(r.dump["frame"], 30);
}

TEST_F(SimTest, SceneChangesAreEventsAndTheDumpShowsTheNewScene) {
  SimRun r = simInput(R"([{"at": 0.5, "click": "SimButtons.Next"}])", {"--seconds", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.dump["scene"], 1);
  EXPECT_EQ(r.dump["events"], json::parse(R"([{"frame": 0, "kind": "sceneLoaded", "scene": 0},
                                              {"frame": 30, "kind": "sceneLoaded", "scene": 1}])"));
  // Nothing of scene 0 is left. The entry gives only a name, so the remaining values are the
  // defaults: untagged, shown, at the origin, not turned, scale 1.
  EXPECT_EQ(r.dump["objects"], json::parse(R"([{"name": "Second", "tag": "Untagged", "shown": true,
                                                "x": 0.0, "y": 0.0, "rotation": 0.0,
                                                "scale": [1.0, 1.0]}])"));
}

TEST_F(SimTest, DumpListsObjectsRoundedAndTheSharedState) {
  // Crate is a dynamic body, so its y is still exactly 4 only because no frame runs.
  SimRun r = sim({"--seconds", "0"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.dump["frame"], 0);
  EXPECT_EQ(r.dump["scene"], 0);
  json crate, hidden;
  for (auto& o : r.dump["objects"]) {
    if (o["name"] == "Crate") crate = o;
    if (o["name"] == "HiddenButton") hidden = o;
  }
  // Positions are rounded to four decimals: 0.123456 becomes 0.1235.
  EXPECT_EQ(crate, json::parse(R"({"name": "Crate", "tag": "Untagged", "shown": true,
                                   "x": 0.1235, "y": 4.0, "rotation": 0.0, "scale": [1.0, 1.0]})"));
  EXPECT_EQ(hidden["shown"], false);
  EXPECT_EQ(r.dump["objects"].size(), 12u);
  EXPECT_TRUE(r.dump["shared"].is_object());
  EXPECT_TRUE(r.dump["shared"].contains("Pasue.Lossit"));
  for (const char* k :
       {"adverts", "events", "frame", "log", "objects", "prefs", "scene", "shared", "time"})
    EXPECT_TRUE(r.dump.contains(k)) << k;
  // With the loop above, this means these nine keys and no others. A run with a trace has one
  // more.
  EXPECT_EQ(r.dump.size(), 9u);
}

TEST_F(SimTest, SameArgumentsSameDump) {
  std::string script = file("input.json", R"([{"at": 0.3, "click": "SimButtons.Roll"},
    {"at": 0.6, "hold": "Jump", "for": 1}])");
  std::vector<std::string> args{"--seconds", "3",    "--seed",  "42",
                                "--input",   script, "--trace", "0.25"};
  SimRun a = sim(args), b = sim(args);
  ASSERT_EQ(a.code, 0) << a.err;
  // The raw text is compared, so the order of keys and the way numbers are written must match too,
  // not just the values.
  EXPECT_EQ(a.out, b.out);
  // Leaving out the trace does not matter, as only the first log line is compared. That line is
  // the roll at 0.3 s, since the hold starts later.
  SimRun c = sim({"--seconds", "3", "--seed", "43", "--input", script});
  EXPECT_NE(logLines(a.dump)[0], logLines(c.dump)[0]);  // the seed reaches the game
}

TEST_F(SimTest, PrefsAreWrittenBeforeTheFirstSceneAndDumped) {
  TempFolder store{"brawl-sim-store-"};
  SimRun r = sim({"--seconds", "0.1", "--data-dir", store.path().string(), "--prefs",
                  file("prefs.json", R"({"Coin": 50, "HealthUp": 2, "DamageUp": 0.1,
                                      "lastDaliyOpen": "x"})")});
  ASSERT_EQ(r.code, 0) << r.err;
  // The whole object is compared, so the run may store no key beyond the four it was given.
  EXPECT_EQ(r.dump["prefs"], json::parse(R"({"Coin": 50, "HealthUp": 2.0, "DamageUp": 0.1,
                                             "lastDaliyOpen": "x"})"));
  // Kept in the given folder for the next run.
  SimRun again = sim({"--seconds", "0.1", "--data-dir", store.path().string()});
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(again.dump["prefs"], r.dump["prefs"]);
}

TEST_F(SimTest, WithoutDataDirTheStoreIsTemporary) {
  // Temporary folders are made under TMPDIR, so pointing it at an empty folder shows what a run
  // leaves behind. The fixture's own folder was made earlier and lies outside it.
  TempFolder tmp{"brawl-sim-tmp-"};
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", tmp.path().c_str(), 1);
  SimRun r = sim({"--seconds", "0.1", "--prefs", file("prefs.json", R"({"Coin": 5})")});
  // Restored before the first assertion, because a failing ASSERT leaves the test at once and
  // would pass the changed variable on to later tests.
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.dump["prefs"]["Coin"], 5);
  // The store did exist during the run, as the dumped coins show, so an empty folder means it was
  // removed again.
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// A text that must be refused and a piece of the message it must give. Preferences and scripts
// share it.
struct BadFile {
  const char* text;
  const char* expect;
};

TEST_F(SimTest, BadPrefsFileExitsTwoNamingTheKey) {
  // Numbers fail at different stages. 1e400 does not fit a double and is refused while parsing,
  // with its place: column 14 is its last character. 1e300 fits a double but not a float, and
  // 3000000000 is above the 32-bit limit of 2147483647, so these two are refused by key.
  const BadFile rows[] = {
      {R"({"Coinz": 1})", "key \"Coinz\": not a stored key"},
      {R"({"Coin": "lots"})", "key \"Coin\": expected int, got string"},
      {R"({"Coin": 1.5})", "key \"Coin\": expected int, got float"},
      {R"({"Coin": 3000000000})", "key \"Coin\": int out of range"},
      {R"({"HealthUp": true})", "key \"HealthUp\": expected float, got bool"},
      {R"({"lastDaliyOpen": 3})", "key \"lastDaliyOpen\": expected string, got int"},
      {R"([1])", "expected a JSON object"},
      {"{\"Coin\": 1,\n}", "prefs.json:2:1: syntax error"},
      {R"({"Coin": 1e400})", "prefs.json:1:14: number out of range '1e400' in Coin"},
      {R"({"HealthUp": 1e300})", "key \"HealthUp\": float out of range"},
      {R"({"Coin": 1, "Coin": 2})", "duplicate key \"Coin\""},
      {"{\"Co\nin\": 1}", "syntax error"},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.text);
    SimRun r = sim({"--seconds", "0.1", "--prefs", file("prefs.json", row.text)});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(row.expect), std::string::npos) << r.err;
    // The message must stay on one line even when the file has a line break inside a key, as in
    // the last row.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  SimRun missing = sim({"--prefs", (files.path() / "none.json").string()});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("none.json: file not found"), std::string::npos) << missing.err;
}

TEST_F(SimTest, MalformedScriptExitsTwoNamingTheEntry) {
  // Entries are counted from 0 and echoed with their keys in alphabetical order, as the JSON
  // library keeps them, so "for" comes before "press" whatever the script's order. 1e300 is
  // refused as a clock shift although it is accepted as a time. The last row's key holds a line
  // break, which the message shows escaped.
  const BadFile rows[] = {
      {R"({"at": 1})", "expected a JSON array of actions"},
      {R"([1])", "entry 0 (1): expected an object"},
      {R"([{"at": 0, "press": "Jump"}, {"press": "Jump"}])",
       "entry 1 ({\"press\":\"Jump\"}): missing \"at\""},
      {R"([{"at": 0, "press": "Jump", "for": 1}])",
       "entry 0 ({\"at\":0,\"for\":1,\"press\":\"Jump\"}): unexpected key \"for\""},
      {R"([{"at": 0, "press": "Jump", "click": "A.B"}])", "has both"},
      {R"([{"at": 0}])", "needs one of"},
      {R"([{"at": -1, "press": "Jump"}])", "\"at\" must be a number of seconds, 0 or more"},
      {R"([{"at": "soon", "press": "Jump"}])", "\"at\" must be a number"},
      {R"([{"at": 0, "press": "Fire"}])", "unknown button \"Fire\""},
      {R"([{"at": 0, "hold": "Dash"}])", "missing \"for\""},
      {R"([{"at": 0, "hold": "Dash", "for": 0}])", "\"for\" must be a number of seconds above 0"},
      {R"([{"at": 0, "axis": "Vertical", "value": 1}])", "unknown axis \"Vertical\""},
      {R"([{"at": 0, "axis": "Horizontal", "value": 2}])",
       "\"value\" must be a number from -1 to 1"},
      {R"([{"at": 0, "axis": "Horizontal"}])", "missing \"value\""},
      {R"([{"at": 0, "click": "NoDot"}])", "\"click\" must be an operation \"Type.Operation\""},
      {R"([{"at": 0, "call": 3}])", "\"call\" must be an operation \"Type.Operation\""},
      {R"([{"at": 0, "call": "A."}])", "\"call\" must be an operation \"Type.Operation\""},
      {R"([{"at": 0, "ads": "Maybe"}])", "\"ads\" must be \"Finished\", \"Skipped\" or \"Failed\""},
      {R"([{"at": 0, "clock": "later"}])", "\"clock\" must be a number of seconds"},
      {R"([{"at": 0, "clock": 1e300}])", "\"clock\" must be a number of seconds, at most"},
      {"[\n{\"at\": 0 \"press\": \"Jump\"}]", "input.json:2:"},
      {R"([{"at": 1e400, "press": "Jump"}])", "number out of range '1e400' in [0].at"},
      {R"([{"at": 0, "press": "Jump", "press\n2": 1}])", "unexpected key \"press\\n2\""},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.text);
    SimRun r = simInput(row.text, {"--seconds", "0.1"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(row.expect), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("input.json"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(SimTest, BadCommandLineExitsTwoWithUsage) {
  const std::vector<std::vector<std::string>> rows = {{"--bogus"},         {"--seconds", "abc"},
                                                      {"--seconds", "-1"}, {"--seconds", "nan"},
                                                      {"--scene", "-1"},   {"--seed", "x"},
                                                      {"--seed", "-3"},    {"--now", "0"},
                                                      {"--now", "soon"},   {"extra"},
                                                      {"--scene"},         {"--trace", "0"},
                                                      {"--trace", "-1"},   {"--trace", "x"},
                                                      {"--trace", "inf"}};
  for (auto& args : rows) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    std::ostringstream out, err;
    // Called directly and not through sim(), whose added --dump would follow a bare --scene and
    // could be taken for its missing value.
    EXPECT_EQ(runSim(args, out, err), 2);
    const std::string text = err.str();
    EXPECT_NE(text.find("Usage: brawl sim"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "the fault and the usage: " << text;
  }
  std::ostringstream out, err;
  // Asking for help is no fault: the code is 0 and the text goes to out, not to err.
  EXPECT_EQ(runSim({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find("--input"), std::string::npos);
}

TEST_F(SimTest, BrokenSceneExitsOneWithOneLine) {
  data.write("scenes/0.json", R"({"objects": [{"name": "A", "tag": "Nope"}]})");
  SimRun r = sim({"--seconds", "1"});
  // Code 1 stands for faults in the game's data, while faulty options, preferences and scripts
  // give 2.
  EXPECT_EQ(r.code, 1);
  std::string expected = (data.path() / "scenes" / "0.json").string() +
                         ": object \"A\": field \"tag\": no tag \"Nope\" in tags.json\n";
  // The whole message is compared: the file's full path, the object, the field, the reason and a
  // single line end.
  EXPECT_EQ(r.err, expected);
  EXPECT_TRUE(r.out.empty());

  SimRun missing = sim({"--scene", "7"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("7.json: no scene with build index 7"), std::string::npos);
}

TEST_F(SimTest, SceneBrokenMidGameExitsOne) {
  // Scene 0 is still sound, so the run starts normally and the fault appears only when the click
  // at 0.5 s loads scene 1.
  data.write("scenes/1.json", R"({"objects": [{"name": "B", "position": "up"}]})");
  SimRun r = simInput(R"([{"at": 0.5, "click": "SimButtons.Next"}])", {"--seconds", "2"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("1.json: object \"B\": field \"position\""), std::string::npos) << r.err;
}

// ------------------------------------------------------------------ the executable

std::string runExe(const std::string& args, int* code) {
  // Error output is joined to standard output, so the returned text holds both. The arguments pass
  // through the shell unquoted, so a path with a space in it would be split.
  std::string cmd = std::string(BRAWL_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // pclose gives a wait status, not an exit code. It is unpacked below, and a process ended by a
  // signal is reported as -1.
  int status = pclose(p);
  *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Engine features only: the executable knows none of the test components.
std::map<std::string, std::string> engineOnlyFiles() {
  // A tilted floor, two crates and a bouncing ball make the result depend on simulated motion, so
  // equal dumps mean more than equal loading.
  return {{"tags.json", R"({"tags": ["Wall"], "layers": {"Ground": 8, "Box": 9},
                            "ignore": [["Box", "Box"]]})"},
          {"clips.json", R"({"clips": ["thud"]})"},
          {"templates/Crate.json", R"({"layer": "Box", "body": {"kind": "dynamic"},
             "colliders": [{"shape": "box", "size": [1, 1], "friction": 0.3}],
             "audio": {"clip": "thud"}})"},
          {"scenes/0.json", R"({"name": "Drop", "gravity": [0, -20], "objects": [
             {"name": "Floor", "tag": "Wall", "layer": "Ground", "position": [0, -3],
              "rotation": 4, "colliders": [{"shape": "box", "size": [30, 1]}]},
             {"name": "A", "template": "Crate", "position": [-1, 3], "rotation": 20},
             {"name": "B", "template": "Crate", "position": [-0.7, 5]},
             {"name": "Ball", "position": [1, 8], "body": {"kind": "dynamic", "fixedRotation": false},
              "colliders": [{"shape": "circle", "radius": 0.4, "restitution": 0.5}]}]})"}};
}

TEST_F(SimTest, ExecutableGivesTheSameDumpTwice) {
  DataFolder engine(engineOnlyFiles());
  // Replaces the folder set in SetUp for this test only; TearDown puts back the value from before
  // the test.
  setenv("BRAWL_DATA", engine.path().c_str(), 1);
  // Creates both files empty and keeps their paths; the runs then write their dumps over them.
  std::string a = file("a.json", ""), b = file("b.json", "");
  std::string args = "sim --seconds 3 --now 630000000000000000 --dump ";
  int code = -1;
  std::string log = runExe(args + a, &code);
  ASSERT_EQ(code, 0) << log;
  log = runExe(args + b, &code);
  ASSERT_EQ(code, 0) << log;
  std::string first = files.read("a.json");
  EXPECT_EQ(first, files.read("b.json"));
  json d = json::parse(first);
  // Asserted, since the checks below index the fourth object.
  ASSERT_EQ(d["objects"].size(), 4u);
  EXPECT_EQ(d["objects"][3]["name"], "Ball");
  EXPECT_LT(d["objects"][3]["y"].get<double>(), 8.0);  // it fell
  EXPECT_EQ(d["frame"], 180);
}

TEST_F(SimTest, ExecutableExitCodes) {
  // Both objects have the same name, which the loader refuses, so this data cannot start a run.
  DataFolder broken({{"tags.json", "{}"},
                     {"clips.json", "{\"clips\": []}"},
                     {"scenes/0.json", "{\"objects\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}"}});
  setenv("BRAWL_DATA", broken.path().c_str(), 1);
  int code = -1;
  std::string out = runExe("sim --seconds 1", &code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_NE(out.find("0.json: object \"A\": field \"name\": another object"), std::string::npos)
      << out;
  // The data folder is still the broken one, yet the code is 2: the options are checked before any
  // scene is loaded.
  out = runExe("sim --frames 3", &code);
  EXPECT_EQ(code, 2);
  EXPECT_NE(out.find("Usage"), std::string::npos) << out;
  // Without the sim word the fault belongs to the program itself, which prints its own usage and
  // also exits with 2.
  out = runExe("--no-such-option", &code);
  EXPECT_EQ(code, 2);
  EXPECT_NE(out.find("Usage: brawl"), std::string::npos) << out;
}

}  // namespace
