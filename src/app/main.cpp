// brawl: the game in a window; `brawl sim ...` runs it headless (see sim.h),
// `brawl balance ...` many matches of the autopilot (see balance.h).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/window.h"
#include "game/game.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "sim/autopilot.h"
#include "sim/balance.h"
#include "sim/sim.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) return brawl::runSim(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "balance") == 0)
    return brawl::runBalance(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);

  CLI::App app{
      "Brawl: a 2D arena fighting game. `brawl sim --help` for the headless simulator, "
      "`brawl balance --help` for the balance runner.",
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
      ->check(CLI::Validator(brawl::checkNotBelowZero, "S>=0"));
  app.add_option("--data-dir", dataDir, "folder of the preferences store (default: the player's)")
      ->type_name("DIR");
  app.add_flag("--fullscreen", window.fullscreen, "fill the screen");
  app.add_flag("--frame-stats", window.frameStats,
               "print at exit what the frames cost: update, render, present and process CPU");
  auto* shot =
      app.add_option("--screenshot", screenshot, "save what the window shows to FILE, then exit")
          ->type_name("FILE");
  app.add_option("--after", window.screenshotAfter, "seconds before the screenshot (default 3)")
      ->type_name("SECONDS")
      ->needs(shot)
      ->check(CLI::Validator(brawl::checkNotBelowZero, "SECONDS>=0"));
  std::string inputFile;
  app.add_option("--input", inputFile,
                 "play a `brawl sim` input script instead of the controls (see brawl sim --help)")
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
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    // The help only on --help: an error is one line and where to look.
    std::cerr << brawl::usageError("brawl", e.what());
    return 2;
  }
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
      std::cerr << "brawl: --autopilot: must be low, middle, high or a number from 0 to 1\n"
                << app.help();
      return 2;
    }
    auto pilot = std::make_shared<brawl::Autopilot>(*skill, config.seed);
    window.scriptBefore = [pilot](brawl::World& w) { pilot->before(w); };
    window.scriptAfter = [pilot](brawl::World& w) { pilot->after(w); };
  }

  std::unique_ptr<brawl::World> world;
  try {
    world = brawl::makeGame(config);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  try {
    return brawl::runWindow(*world, window);
  } catch (const std::exception& e) {
    // A scene that fails to load mid-game: the same one line as at start-up.
    std::cerr << e.what() << "\n";
    return 1;
  }
}
