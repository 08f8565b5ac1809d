// The front end without a display: the game's own scenes in a world, drawn by
// SDL's software renderer into a plain surface that the test reads back.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "frontend/gfx.h"
#include "frontend/text.h"
#include "game/game.h"
#include "platform/world.h"
#include "scene_fixture.h"
#include "state/shared.h"

namespace brawl::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// A w x h picture with a software renderer drawing into it; SDL_ttf is up
// while it lives.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    if (TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) throw std::runtime_error(SDL_GetError());
    fe::Gfx::fillInto(renderer_, surface_);  // as the window's software renderer does
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    clear();
  }
  ~Canvas() {
    fe::Gfx::fillInto(renderer_, nullptr);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TTF_Quit();
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  int w() const { return w_; }
  int h() const { return h_; }
  void clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  // The pixel at (x, y) once everything asked of the renderer is drawn.
  Rgb at(int x, int y) {
    SDL_RenderFlush(renderer_);
    return pixel(x, y);
  }
  // Pixels near `colour` in the rectangle [x0, x1) x [y0, y1), clipped to the picture.
  int count(Rgb colour, int x0, int y0, int x1, int y1, int tolerance = 6) {
    SDL_RenderFlush(renderer_);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w_, x1); ++x)
        if (near(pixel(x, y), colour, tolerance)) ++n;
    return n;
  }
  // Every pixel, row by row.
  std::vector<Rgb> pixels() {
    SDL_RenderFlush(renderer_);
    std::vector<Rgb> all;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) all.push_back(pixel(x, y));
    return all;
  }

 private:
  Rgb pixel(int x, int y) const {
    std::uint32_t px = static_cast<const std::uint32_t*>(
        surface_->pixels)[static_cast<std::size_t>(y) * surface_->pitch / 4 + x];
    return {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF),
            static_cast<int>(px & 0xFF)};
  }

  int w_, h_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

inline fe::FontFiles fonts() {
  auto found = fe::findFonts();
  if (!found) throw std::runtime_error("the DejaVu fonts are missing (fonts-dejavu-core)");
  return *found;
}

// The game with its own scene data, `scene` loaded, preferences in a
// temporary folder.
struct Game {
  TempFolder prefs{"brawl-frontend-"};
  std::unique_ptr<World> world;

  explicit Game(int scene) {
    state::resetAll();
    GameConfig config;
    config.prefsDir = prefs.path();
    config.clockStartTicks = 638'000'000'000'000'000;
    config.firstScene = scene;
    world = makeGame(config);
  }
};

}  // namespace brawl::testing
