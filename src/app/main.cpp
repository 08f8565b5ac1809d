// brawl: the game in a window; `brawl sim ...` runs it headless (see sim.h);
// `brawl replay FILE` shows a replay recorded with `brawl --record FILE`;
// `brawl balance ...` plays many matches of the autopilot (see balance.h);
// `brawl host` and `brawl join` play versus over the network (net_play.h).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/slot_pilot.h"
#include "frontend/window.h"
#include "game/game.h"
#include "game/versus.h"
#include "net_play.h"
#include "online/window_net.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "sim/autopilot.h"
#include "sim/balance.h"
#include "sim/replay.h"
#include "sim/sim.h"

namespace {

// The autopilot on a versus place, for the window.
class SlotAutopilot final : public brawl::fe::SlotPilot {
 public:
  SlotAutopilot(double skill, std::uint64_t seed, int slot) : pilot_(skill, seed, slot) {}
  void before(brawl::World& w) override { pilot_.before(w); }
  void after(brawl::World& w) override { pilot_.after(w); }

 private:
  brawl::Autopilot pilot_;
};

brawl::fe::PilotMaker pilotsFor(std::uint64_t seed) {
  return [seed](int slot, double skill) -> std::unique_ptr<brawl::fe::SlotPilot> {
    return std::make_unique<SlotAutopilot>(skill, seed, slot);
  };
}

// Runs the window on a world made from `config`; the exit code. The world is
// made on a thread of its own while SDL starts. `ready` runs on the world
// before the window opens, `done` after it closes.
int play(const brawl::GameConfig& config, brawl::WindowOptions& window,
         const std::function<void(brawl::World&)>& ready = {},
         const std::function<void(brawl::World&)>& done = {}) {
  // The stored window is read as soon as the preferences are open, so that the
  // window opens while the scenes are read.
  std::promise<brawl::StoredWindow> stored;
  std::future<brawl::StoredWindow> storedWindow = stored.get_future();
  brawl::GameConfig game = config;
  bool opened = false;  // on the making thread only
  game.prefsOpened = [&](const brawl::Prefs& prefs) {
    stored.set_value(brawl::storedWindow(prefs));
    opened = true;
  };
  auto making = std::async(std::launch::async, [&] {
    try {
      return brawl::makeGame(game);
    } catch (...) {
      if (!opened) stored.set_exception(std::current_exception());
      throw;
    }
  });
  std::unique_ptr<brawl::World> world;
  bool failed = false;
  auto take = [&]() -> brawl::World* {
    if (world || failed) return world.get();
    try {
      world = making.get();
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      failed = true;
      return nullptr;
    }
    if (ready) ready(*world);
    return world.get();
  };
  int code = 1;
  try {
    code = brawl::runWindow({[&]() -> std::optional<brawl::StoredWindow> {
                               try {
                                 return storedWindow.get();
                               } catch (...) {
                                 return std::nullopt;  // said by take()
                               }
                             },
                             take},
                            window);
  } catch (const std::exception& e) {
    // A scene that fails to load mid-game: the same one line as at start-up.
    std::cerr << e.what() << "\n";
  }
  // A world that cannot be made is the first thing to report, display or not.
  if (!take()) return 1;
  if (done) done(*world);
  return code;
}

void addWindowOptions(CLI::App& app, brawl::WindowOptions& window, std::string& screenshot) {
  app.add_flag("--fullscreen", window.fullscreen, "fill the screen");
  app.add_flag("--touch", window.touchOnly,
               "play as on a touch screen: the on-screen controls show from the start");
  app.add_flag("--frame-stats", window.frameStats,
               "print at exit what the frames cost: update, render, present and process CPU");
  auto* shot =
      app.add_option("--screenshot", screenshot, "save what the window shows to FILE, then exit")
          ->type_name("FILE");
  app.add_option("--after", window.screenshotAfter, "seconds before the screenshot (default 3)")
      ->type_name("SECONDS")
      ->needs(shot)
      ->check(CLI::Validator(brawl::checkNotBelowZero, "SECONDS>=0"));
}

// Parses; an exit code when the program is to stop here.
std::optional<int> parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    // The help only on --help: an error is one line and where to look.
    std::cerr << brawl::usageError(app.get_name(), e.what());
    return 2;
  }
  return std::nullopt;
}

// brawl replay FILE: the recorded run in the window, on a store of its own.
int replay(int argc, char** argv) {
  CLI::App app{"Shows a replay recorded with `brawl --record FILE` in the window.", "brawl replay"};
  std::string file, screenshot;
  brawl::WindowOptions window;
  app.add_option("FILE", file, "the replay")->required();
  addWindowOptions(app, window, screenshot);
  if (auto code = parse(app, argc, argv)) return *code;
  if (!screenshot.empty()) window.screenshot = screenshot;
  brawl::GameConfig config;
  std::optional<brawl::Replay> recorded;
  try {
    recorded = brawl::readReplay(file, config.dataDir);
  } catch (const brawl::ReplayError& e) {
    std::cerr << e.what() << "\n";
    return e.exitCode;
  }
  // The player's progress is never touched by a replay.
  brawl::TempStore store;
  if (store.path.empty()) {
    std::cerr << "brawl replay: cannot make a temporary folder for the preferences store\n";
    return 1;
  }
  config.prefsDir = store.path;
  config.seed = recorded->seed;
  config.clockStartTicks = recorded->now;
  config.firstScene = recorded->scene;
  config.beforeFirstScene = [&](brawl::World& w) { brawl::writeReplayPrefs(w, *recorded); };
  window.advertSeconds = recorded->advertSeconds;
  brawl::ReplayPlayer player(*recorded);
  int failed = 0;
  window.replay = [&](brawl::World& w) {
    try {
      return player.next(w);
    } catch (const brawl::ReplayError& e) {
      std::cerr << e.what() << "\n";
      failed = e.exitCode;
      w.quit();
      return true;  // the world stands still until the window closes
    }
  };
  window.replayDone = [&] { return player.done(); };
  int code = play(config, window);
  return failed ? failed : code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) return brawl::runSim(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "replay") == 0) return replay(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "host") == 0)
    return brawl::runHost(std::vector<std::string>(argv + 2, argv + argc), play);
  if (argc >= 2 && std::strcmp(argv[1], "join") == 0)
    return brawl::runJoin(std::vector<std::string>(argv + 2, argv + argc), play);
  if (argc >= 2 && std::strcmp(argv[1], "balance") == 0)
    return brawl::runBalance(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);

  CLI::App app{
      "Brawl: a 2D arena fighting game. `brawl sim --help` for the headless simulator, "
      "`brawl replay --help` for replays, `brawl balance --help` for the balance runner, "
      "`brawl host --help` and `brawl join --help` for versus over the network.",
      "brawl"};
  brawl::GameConfig config;
  brawl::WindowOptions window;
  std::string dataDir;
  std::string screenshot;
  app.add_option("--scene", config.firstScene, "build index of the first scene (default 0)")
      ->type_name("N")
      ->check(CLI::Validator(brawl::checkNotBelowZero, "N>=0"));
  app.add_option("--seed", config.seed, "random seed (default 1)")
      ->type_name("S")
      ->check(CLI::Validator(brawl::checkSeed, "S>=0"));
  app.add_option("--data-dir", dataDir, "folder of the preferences store (default: the player's)")
      ->type_name("DIR");
  addWindowOptions(app, window, screenshot);
  brawl::online::WindowNet::Options netOptions;
  app.add_option("--host-port", netOptions.port,
                 "the versus screen's HOST: the first UDP port tried, the next 9 after it while "
                 "taken (default 7777)")
      ->type_name("P")
      ->check(CLI::Range(1, 65526));
  app.add_option("--host-bind", netOptions.bind,
                 "the versus screen's HOST: the address to listen on (default 0.0.0.0, every "
                 "interface; 127.0.0.1 for this machine alone)")
      ->type_name("ADDRESS");
  std::string inputFile, recordFile;
  app.add_option("--input", inputFile,
                 "play a `brawl sim` input script instead of the controls (see brawl sim --help)")
      ->type_name("FILE");
  app.add_option("--record", recordFile,
                 "write a replay of the run to FILE (brawl replay FILE, brawl sim --replay FILE)")
      ->type_name("FILE");
  std::string autopilotSkill;
  auto* pilotOption =
      app.add_option("--autopilot", autopilotSkill,
                     "the player's fighter plays itself (a demo): SKILL low, middle (default), "
                     "high or 0 to 1")
          ->type_name("[SKILL]")
          ->expected(0, 1)
          ->default_str("middle");
  pilotOption->excludes(app.get_option("--input"));
  brawl::VersusArgs versusArgs;
  addVersusOptions(app, versusArgs,
                   "--scene is its arena (default 1); the people's places the autopilot does not "
                   "play are the keyboard's left half, then its right half")
      ->excludes(pilotOption)
      ->excludes(app.get_option("--input"));
  if (auto code = parse(app, argc, argv)) return *code;
  std::optional<brawl::state::versus::Config> versus;
  if (app.count("--versus")) {
    try {
      versus = brawl::versusConfig(versusArgs, app.count("--teams") > 0);
      if (!app.count("--scene")) config.firstScene = 1;
      if (config.firstScene < 1)
        throw CLI::ValidationError("--scene", "a versus match is fought in an arena, 1 or more");
      versus->arena = config.firstScene;
    } catch (const CLI::ParseError& e) {
      std::cerr << brawl::usageError("brawl", e.what());
      return 2;
    }
  }
  window.pilots = pilotsFor(config.seed);
  if (!dataDir.empty()) config.prefsDir = dataDir;
  if (!screenshot.empty()) window.screenshot = screenshot;
  std::shared_ptr<brawl::InputScript> script;
  if (!inputFile.empty()) {
    try {
      script = std::make_shared<brawl::InputScript>(inputFile);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
    window.scriptBefore = [script](brawl::World& w) { script->before(w); };
    window.scriptAfter = [script](brawl::World& w) { script->after(w); };
  }
  if (pilotOption->count()) {
    auto skill = brawl::parseSkill(autopilotSkill.empty() ? "middle" : autopilotSkill);
    if (!skill) {
      std::cerr << brawl::usageError(
          "brawl", "--autopilot: must be low, middle, high or a number from 0 to 1");
      return 2;
    }
    auto pilot = std::make_shared<brawl::Autopilot>(*skill, config.seed);
    window.scriptBefore = [pilot](brawl::World& w) { pilot->before(w); };
    window.scriptAfter = [pilot](brawl::World& w) { pilot->after(w); };
  }

  std::unique_ptr<brawl::ReplayRecorder> recorder;
  if (!recordFile.empty()) {
    try {
      recorder =
          std::make_unique<brawl::ReplayRecorder>(recordFile, config.dataDir, window.advertSeconds);
    } catch (const brawl::ReplayError& e) {
      std::cerr << e.what() << "\n";
      return e.exitCode;
    }
    config.beforeFirstScene = [&](brawl::World& w) {
      if (versus) brawl::versus::begin(w, *versus);
      recorder->begin(w, config);
    };
    window.recordBefore = [&](brawl::World& w, bool frozen) { recorder->beforeStep(w, frozen); };
    window.recordAfter = [&](brawl::World& w) { recorder->afterStep(w); };
  }
  if (versus && !recorder)
    config.beforeFirstScene = [&](brawl::World& w) { brawl::versus::begin(w, *versus); };
  // The versus screen's HOST and JOIN, for a person at the window (not a
  // script, a demo, a recording or a match from the command line).
  std::unique_ptr<brawl::online::WindowNet> net;
  if (!script && !pilotOption->count() && !recorder && !versus) {
    netOptions.dataDir = config.dataDir;
    netOptions.say = [](const std::string& line) { std::cerr << "brawl: " << line << "\n"; };
    net = std::make_unique<brawl::online::WindowNet>(window, netOptions);
    window.net = net.get();
    window.next = [&net] { return net->next(); };
  }
  const int code = play(
      config, window,
      [&](brawl::World& w) {
        if (net) net->setMenu(w);
        if (recorder) recorder->attach(w);
      },
      [&](brawl::World& w) {
        if (recorder) recorder->detach(w);
      });
  // A recording that stopped short (a full disk) was said when it stopped.
  return code == 0 && recorder && recorder->failed() ? 1 : code;
}
