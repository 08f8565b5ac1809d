// The front end without a display: the game's own scenes in a world, drawn by
// SDL's software renderer into a plain surface that the test reads back.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "frontend/access.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/screen.h"
#include "frontend/settings_screen.h"
#include "frontend/text.h"
#include "game/game.h"
#include "platform/world.h"
#include "scene_fixture.h"
#include "state/keys.h"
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

// Made-up events as SDL sends them.
inline SDL_Event keyEvent(bool down, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}
inline SDL_Event padButtonEvent(bool down, SDL_JoystickID pad, SDL_GameControllerButton b) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}
// The left stick pushed across (-32768 to 32767).
inline SDL_Event padStickEvent(SDL_JoystickID pad, Sint16 x) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = x;
  return e;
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

// The game in a 1600 x 900 window drawn by the software renderer, driven by
// made-up events as the window would pass them on.
inline std::unique_ptr<World> openGame(int scene, const std::filesystem::path& prefsDir) {
  state::resetAll();
  GameConfig config;
  config.prefsDir = prefsDir;
  config.clockStartTicks = 638'000'000'000'000'000;
  config.firstScene = scene;
  return makeGame(config);
}

struct Window {
  testing::TempFolder folder{"brawl-settings-"};
  std::unique_ptr<World> game;
  testing::Canvas canvas{1600, 900};
  fe::Screen screen;
  fe::WindowSize size{1600, 900, 1600, 900};

  explicit Window(int scene, int frames = 90, std::optional<std::filesystem::path> prefs = {})
      : game(openGame(scene, prefs ? *prefs : folder.path())),
        screen(*game, canvas.renderer(), testing::fonts()) {
    fe::setAccess({});
    screen.noticeScene();
    steps(frames);
  }
  ~Window() { fe::setAccess({}); }
  World& world() { return *game; }
  void steps(int n) {
    for (int i = 0; i < n; ++i) screen.step(1.0 / 60.0);
  }
  // As a returning player finds the menu: no first-run language panel.
  void returning() {
    keys::write(world().prefs(), keys::LanugueStart, 1);
    world().loadSceneNow(0);
    screen.noticeScene();
    steps(90);
  }
  void send(SDL_Event e) { screen.handle(e, size); }
  void key(SDL_Scancode sc, bool down = true) { send(keyEvent(down, sc)); }
  void tap(SDL_Scancode sc) {
    key(sc);
    key(sc, false);
  }
  void click(Vec2 canvasPoint) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(canvasPoint.x + 800);
      e.button.y = static_cast<Sint32>(450 - canvasPoint.y);
      send(e);
    }
    steps(1);
  }
  void click(const char* widget) {
    GameObject* o = world().findByName(widget);
    ASSERT_NE(o, nullptr) << widget;
    click(fe::widgetRect(*o).center);
  }
  void click(fe::SettingsScreen::Kind kind, int index = 0) {
    auto r = screen.settings().rectOf(kind, index);
    ASSERT_TRUE(r.has_value());
    click(r->center);
  }
  void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    send(e);
  }
  bool paused() {
    GameObject* panel = world().findByName("PausePanel");
    return world().timeScale() == 0.0 && panel && panel->activeInHierarchy();
  }
};

}  // namespace brawl::testing
