// Fuzzes a scene file: read over the game's own catalogues and templates,
// checked, built, and run for a few frames.
#include <nlohmann/json.hpp>

#include "fuzz_game.h"
#include "game/game.h"
#include "platform/scene_loader.h"
#include "platform/spawner.h"
#include "platform/world.h"
#include "state/shared.h"

namespace {

using namespace brawl;
namespace fs = std::filesystem;

// The game's data with the fuzzer's file as scene 0.
const fuzz::Scratch& scratch() {
  static const fuzz::Scratch s;
  static const bool ready = [] {
    const fs::path data = s.path() / "data";
    fs::create_directories(data / "scenes");
    for (const char* part : {"tags.json", "clips.json", "templates"})
      fs::create_symlink(sceneDataDir() / part, data / part);
    return true;
  }();
  (void)ready;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::Scratch& s = scratch();
  s.write("data/scenes/0.json", fuzz::bytesOf(data, size));
  GameConfig config;
  config.dataDir = s.path() / "data";
  config.prefsDir = s.fresh("prefs");
  config.clockStartTicks = 638'000'000'000'000'000LL;
  config.warn = [](const std::string&) {};
  state::resetAll();
  try {
    auto world = makeGame(config);
    for (int i = 0; i < 20 && !world->quitRequested(); ++i) world->frame(1.0 / 60.0);
  } catch (const SceneError&) {
  } catch (const SpawnError&) {
  }
  return 0;
}
