// The armed arena's frame (the screenshot's: arena 3, seed 4, the armed
// input, 4.25 s in) drawn again and again at 1280x720 by SDL's software
// renderer into a surface like the window's: with our own triangle fill and
// copies, and with SDL doing all of it.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "frontend/gfx.h"
#include "frontend/screen.h"
#include "frontend/text.h"
#include "game/game.h"
#include "platform/world.h"
#include "sim/sim.h"
#include "state/shared.h"

using namespace brawl;

namespace {

void DrawArmedArenaFrame(benchmark::State& state) {
  const bool own = state.range(0) != 0;
  if (TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
  auto fonts = fe::findFonts();
  if (!fonts) {
    state.SkipWithError("the DejaVu fonts are missing");
    return;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  if (own) fe::Gfx::fillInto(renderer, surface);
  {
    const std::filesystem::path prefs =
        std::filesystem::temp_directory_path() / "brawl-bench-drawing";
    std::filesystem::remove_all(prefs);
    state::resetAll();
    GameConfig config;
    config.prefsDir = prefs;
    config.seed = 4;
    config.firstScene = 3;
    config.clockStartTicks = 638'000'000'000'000'000;
    std::unique_ptr<World> world = makeGame(config);
    auto script = std::make_shared<InputScript>(BRAWL_SOURCE_DIR "/docs/armed-input.json");
    fe::Screen screen(*world, renderer, *fonts);
    screen.setScript([script](World& w) { script->before(w); },
                     [script](World& w) { script->after(w); });
    for (int i = 0; i < 255; ++i) {
      screen.noticeScene();
      screen.step(1.0 / 60.0);
      screen.record(1280, 720, i / 60.0);
      screen.submit();
      screen.endFrame();
    }
    for (auto _ : state) {
      screen.record(1280, 720, 4.25);
      screen.submit();
      SDL_RenderFlush(renderer);
    }
    screen.releaseAll();
    std::filesystem::remove_all(prefs);
  }
  fe::Gfx::fillInto(renderer, nullptr);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  TTF_Quit();
}
BENCHMARK(DrawArmedArenaFrame)->ArgName("own")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
