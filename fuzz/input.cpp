// Fuzzes a `brawl sim --input` file: read, and when it reads, played on a fight
// for a few frames (clock shifts, presses, clicks and calls included).
#include "fuzz_game.h"
#include "game/game.h"
#include "platform/world.h"
#include "sim/sim.h"
#include "state/shared.h"

using namespace brawl;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Scratch s;
  const fs::path file = s.write("input.json", fuzz::bytesOf(data, size));
  std::unique_ptr<InputScript> script;
  try {
    script = std::make_unique<InputScript>(file);
  } catch (const std::runtime_error&) {
    return 0;  // a bad file: one line, exit 2
  }
  GameConfig config;
  config.prefsDir = s.fresh("prefs");
  config.clockStartTicks = 638'000'000'000'000'000LL;
  config.firstScene = 3;
  config.warn = [](const std::string&) {};
  state::resetAll();
  auto world = makeGame(config);
  for (int i = 0; i < 30 && !world->quitRequested(); ++i) {
    script->before(*world);
    world->frame(1.0 / 60.0);
    script->after(*world);
  }
  return 0;
}
