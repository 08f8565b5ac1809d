#include "game/game.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "game/components.h"
#include "game/versus.h"
#include "platform/analytics_file.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/sqlite_prefs.h"
#include "platform/world.h"

namespace brawl {

namespace {

// The folder `relative` to the executable's own when the game is installed
// there (its scene data beside its bin/), else none.
std::optional<std::filesystem::path> installed(const char* relative) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  std::filesystem::path bin = exe.parent_path();
  if (!std::filesystem::is_regular_file(bin / BRAWL_INSTALLED_DATA / "tags.json", ec))
    return std::nullopt;
  return (bin / relative).lexically_normal();
}

}  // namespace

std::filesystem::path sceneDataDir() {
  if (const char* env = std::getenv("BRAWL_DATA"); env && *env) return env;
  // An installed game keeps its data beside its executable's folder, wherever
  // the package put it; a build runs from the source tree's data.
  if (auto dir = installed(BRAWL_INSTALLED_DATA)) return *dir;
  return BRAWL_DATA_DIR;
}

std::filesystem::path soundDataDir() {
  if (const char* env = std::getenv("BRAWL_SOUNDS"); env && *env) return env;
  // Made by the build: beside the installed game's scene data, else in the
  // build's own folder.
  if (auto dir = installed(BRAWL_INSTALLED_SOUNDS)) return *dir;
  return BRAWL_SOUNDS_DIR;
}

std::unique_ptr<World> makeGame(const GameConfig& config) {
  std::function<void(const std::string&)> warn = config.warn;
  if (!warn) warn = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  WorldOptions options;
  options.seed = config.seed;
  options.clockStartTicks = config.clockStartTicks;
  std::filesystem::path dataDir = config.prefsDir ? *config.prefsDir : defaultDataDir();
  options.prefs = config.openPrefs ? config.openPrefs() : openSqlitePrefs(dataDir, warn);
  if (config.prefsOpened) config.prefsOpened(*options.prefs);
  auto world = std::make_unique<World>(std::move(options));
  // Analytics stay in the player's data folder, one JSON line per event.
  World* w = world.get();
  w->analytics().setClock([w] { return w->clock().now(); });
  // A second copy of the game on the folder writes nothing there, events neither.
  if (!config.openPrefs && w->prefs().saveStatus().problem != SaveProblem::InUse)
    w->analytics().setSink(appendLinesTo(dataDir / kAnalyticsFile, warn));
  w->onSceneLoaded([w](int index, std::uint64_t) {
    w->analytics().logEvent("screen_view", {{"scene", std::int64_t{index}}});
  });
  // A versus match seats its fighters in every scene it loads.
  w->onSceneLoaded([w](int index, std::uint64_t) { versus::seatFighters(*w, index); });
  registerAllComponents();
  installSceneData(*world, config.dataDir);
  if (config.beforeFirstScene) config.beforeFirstScene(*world);
  world->loadSceneNow(config.firstScene);
  return world;
}

}  // namespace brawl
