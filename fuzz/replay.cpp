// Fuzzes a replay file (`brawl sim --replay`, `brawl replay`): read, and when
// it reads, played for a few hundred steps. A file that does not start with a
// header gets a valid one for this build and data, so the fuzzer works on the
// step lines; one that does is read as it is (headers of other builds, bad
// versions, values out of range).
#include "sim/replay.h"

#include <nlohmann/json.hpp>

#include "fuzz_game.h"
#include "game/game.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "state/shared.h"

using namespace brawl;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Scratch s;
  static const std::string header = nlohmann::json{{"replay", kReplayVersion},
                                                   {"build", buildId()},
                                                   {"data", sceneDataHash(sceneDataDir())},
                                                   {"seed", 1},
                                                   {"now", 638'000'000'000'000'000LL},
                                                   {"scene", 0},
                                                   {"step", kReplayStep},
                                                   {"advertSeconds", 4.0},
                                                   {"prefs", nlohmann::json::object()}}
                                        .dump() +
                                    "\n";
  const std::string_view bytes = fuzz::bytesOf(data, size);
  const bool headed = bytes.rfind("{\"replay\"", 0) == 0;
  const fs::path file =
      s.write("run.replay", headed ? std::string(bytes) : header + std::string(bytes));
  std::optional<Replay> replay;
  try {
    replay = readReplay(file, sceneDataDir());
  } catch (const ReplayError&) {
    return 0;  // refused in one line, exit 1 or 2
  }
  GameConfig config;
  config.prefsDir = s.fresh("prefs");
  config.seed = replay->seed;
  config.clockStartTicks = replay->now;
  config.firstScene = replay->scene;
  config.warn = [](const std::string&) {};
  config.beforeFirstScene = [&](World& w) {
    writeReplayPrefs(w, *replay);
    w.adverts().setDuration(replay->advertSeconds);
  };
  state::resetAll();
  std::unique_ptr<World> world;
  try {
    world = makeGame(config);
  } catch (const SceneError&) {
    return 0;  // a first scene the data does not have: exit 1
  }
  ReplayPlayer player(*replay);
  try {
    for (int i = 0; i < 300 && !player.done() && !world->quitRequested(); ++i)
      replayStep(*world, player.next(*world));
  } catch (const ReplayError&) {
    return 0;  // the run no longer matches: exit 1
  } catch (const SceneError&) {
    return 0;
  }
  return 0;
}
