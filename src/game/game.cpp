#include "game/game.h"

#include <cstdio>
#include <cstdlib>

#include "game/components.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/sqlite_prefs.h"
#include "platform/world.h"

namespace brawl {

std::filesystem::path sceneDataDir() {
  if (const char* env = std::getenv("BRAWL_DATA"); env && *env) return env;
  return BRAWL_DATA_DIR;
}

std::unique_ptr<World> makeGame(const GameConfig& config) {
  std::function<void(const std::string&)> warn = config.warn;
  if (!warn) warn = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  WorldOptions options;
  options.seed = config.seed;
  options.clockStartTicks = config.clockStartTicks;
  options.prefs = openSqlitePrefs(config.prefsDir ? *config.prefsDir : defaultDataDir(), warn);
  auto world = std::make_unique<World>(std::move(options));
  registerAllComponents();
  installSceneData(*world, config.dataDir);
  if (config.beforeFirstScene) config.beforeFirstScene(*world);
  world->loadSceneNow(config.firstScene);
  return world;
}

}  // namespace brawl
