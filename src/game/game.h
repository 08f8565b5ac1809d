// The game's set-up, shared by `brawl sim` and the window: a world with the
// player's preferences store, every component type, the scene data and the
// first scene loaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brawl {

class Prefs;
class World;

// The scene data folder: $BRAWL_DATA when set, else the installed game's
// (share/brawl/data beside the executable's bin/), else the build's data/ folder.
std::filesystem::path sceneDataDir();

// The folder of the sound files the build made: $BRAWL_SOUNDS when set, else
// the installed game's (share/brawl/sounds, when its scene data is found
// beside its bin/), else the build folder's sounds/.
std::filesystem::path soundDataDir();

// The analytics events' file in the player's data folder.
inline constexpr const char* kAnalyticsFile = "analytics.jsonl";

struct GameConfig {
  std::filesystem::path dataDir = sceneDataDir();  // scene data
  // The preferences store's folder; none: the player's own (defaultDataDir()).
  std::optional<std::filesystem::path> prefsDir;
  // Where the store comes from instead (a network match's world beside the
  // menu's, which keeps the folder): nothing is written to the folder then.
  std::function<std::unique_ptr<Prefs>()> openPrefs;
  std::uint64_t seed = 1;
  std::int64_t clockStartTicks = 0;  // 0: the real local clock
  int firstScene = 0;
  // Where warnings of the preferences store go (a line each); none: stderr.
  std::function<void(const std::string&)> warn;
  // Runs on the ready world just before the first scene loads.
  std::function<void(World&)> beforeFirstScene;
  // Runs as soon as the preferences store is open, before the scene data is
  // read (the window reads its stored size there and opens meanwhile).
  std::function<void(const Prefs&)> prefsOpened;
};

// Throws SceneError when the scene data or the first scene does not load.
std::unique_ptr<World> makeGame(const GameConfig& config);

}  // namespace brawl
