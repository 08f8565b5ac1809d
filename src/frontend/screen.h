// What the window shows and takes in, on any SDL renderer: the arena, the HUD
// and the advert drawn from the world, and input events fed into the world.
// The window only owns the SDL window and paces the frames; tests draw into a
// software renderer and hand it events of their own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "frontend/advert.h"
#include "frontend/arena.h"
#include "frontend/camera.h"
#include "frontend/controls.h"
#include "frontend/focus.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/result_beat.h"
#include "frontend/settings_screen.h"
#include "frontend/slot_pilot.h"
#include "frontend/text.h"
#include "frontend/versus_play.h"
#include "frontend/versus_screen.h"
#include "platform/scene_loader.h"
#include "state/versus.h"

namespace brawl {
class World;
}

namespace brawl::fe {

// Where the 16:9 picture sits, letterboxed, in an output of w x h pixels.
struct Letterbox {
  int x = 0, y = 0, w = 1, h = 1;
};
Letterbox fitLetterbox(int w, int h);

// A window in SDL's two units: window points (where events are) and output
// pixels (what is drawn; more on high-density screens).
struct WindowSize {
  int windowW = 1, windowH = 1;
  int outputW = 1, outputH = 1;
};
// A window point on the canvas (1600 x 900, centre origin, y up).
Vec2 windowToCanvas(const WindowSize& size, float x, float y);

class Screen {
 public:
  Screen(World& world, SDL_Renderer* renderer, const FontFiles& fonts);

  // One event from the window: while an advert shows only its close control
  // answers, otherwise it goes to the controls.
  void handle(const SDL_Event& e, const WindowSize& size);
  // One step of `dt` game seconds: the controls, the world's frame, the
  // camera and the effects; under an advert the game is frozen (as on a
  // phone) and only the advert's clock runs.
  void step(double dt);
  // Draws everything into the renderer's current target of w x h pixels.
  // `realTime` (seconds) animates the advert, which runs while the game is frozen.
  void draw(int w, int h, double realTime);
  // The same picture, recorded but not yet drawn; true when it differs from
  // the one recorded before. Then submit() draws it or discard() drops it.
  bool record(int w, int h, double realTime);
  void submit() { gfx_.submit(); }
  bool startsCovered(int w, int h) const { return gfx_.startsCovered(w, h); }
  void discard() { gfx_.discard(); }
  // Where world and canvas points land in a picture of w x h pixels.
  View view(int w, int h) const;
  // After the picture is shown: lets unused text textures go.
  void endFrame() { text_.endFrame(); }
  // Lets go of every key, button and touch.
  void releaseAll() {
    controls_.releaseAll(world_);
    play_.release();
  }
  // Scripted input in place of the controls: `before` and `after` run just
  // before and just after each frame of the world.
  void setScript(std::function<void(World&)> before, std::function<void(World&)> after) {
    scriptBefore_ = std::move(before);
    scriptAfter_ = std::move(after);
  }

  // Recording: `before` runs just before each step's world work, with every
  // input of the step in place (`frozen` when an advert is up and the world
  // stands still: only the advert's clock runs), `after` just after it.
  void setStepObserver(std::function<void(World&, bool frozen)> before,
                       std::function<void(World&)> after) {
    observe_ = std::move(before);
    observeAfter_ = std::move(after);
  }
  // Replays: `next` puts a step's recorded input into the world and says
  // whether the world stood still in it. The controls are left out.
  void setReplay(std::function<bool(World&)> next) { replay_ = std::move(next); }
  // A match over the network: each step, the devices' controls go to `step` as
  // the local person's record, and it says whether the step may run now
  // (false: the world waits for the others). Nothing else of the window
  // reaches the world (no clicks, no pause, no settings): every machine's world
  // must be given the same. `line` is the HUD's word on the network;
  // `stopped` why the match stopped before its result ("" while it goes on).
  void setLockstep(std::function<bool(World&, const state::versus::SlotInput&)> step,
                   std::function<std::string()> line, std::function<std::string()> stopped = {}) {
    lockstep_ = std::move(step);
    netLine_ = std::move(line);
    netStopped_ = std::move(stopped);
  }

  // Takes up a scene loaded since the last call (its look, camera, backdrop).
  void noticeScene();
  const SceneCamera& sceneCamera() const { return sceneCamera_; }
  Controls& controls() { return controls_; }
  SettingsScreen& settings() { return settings_; }
  // Pauses a match in progress as its pause button would (focus lost, the
  // controller unplugged); nothing in the menu or when already paused.
  void pauseMatch();
  // The display's density in dots per inch (0: unknown), for sizing the
  // touch controls in millimetres.
  void setDisplayDpi(float dpi) { dpi_ = dpi; }
  TextRenderer& text() { return text_; }

  // A device whose only input is touch: the on-screen controls show from
  // the start, and the menu has no QUIT.
  void setTouchOnly(bool only) { controls_.setTouchOnly(only); }
  // The screen the keyboard and controllers navigate now (the advert's, the
  // settings', the scene's widgets', with its press), none while a match is
  // fought; and the focus on it.
  std::optional<FocusScreen> focusScreen();
  const Focus& focus() const { return focus_; }
  ArenaRenderer& arena() { return arena_; }

  // Versus: what plays slot 0's computer fighter and a place handed to a
  // computer fighter (the game's autopilot; without it they stand still).
  void setPilots(PilotMaker pilots) { pilots_ = std::move(pilots); }
  VersusScreens& versus() { return versus_; }
  // Versus over the network from the join screen (HOST, JOIN) and a network
  // match's result (REMATCH, MENU); none: no HOST and JOIN.
  void setNet(NetGame* net) { versus_.setNet(net); }
  VersusPlay& versusPlay() { return play_; }
  // Starts a versus match with these devices in their places and loads its
  // arena (the join screen's START and REMATCH; `brawl --versus`).
  void beginVersus(const state::versus::Config& config, const VersusPlay::People& people);

 private:
  World& world_;
  TextRenderer text_;
  Gfx gfx_;
  Camera camera_;
  ArenaRenderer arena_;
  Hud hud_;
  Controls controls_;
  AdvertOverlay advert_;
  ResultBeat beat_;
  SettingsScreen settings_;
  VersusScreens versus_;
  VersusPlay play_;
  PilotMaker pilots_;
  std::uint64_t arenaDraw_ = 0;  // the next random arena's draw
  int drawArena();               // the lobby's arena, a random one drawn
  bool textInput_ = false;       // SDL's text input is on for the address field
  VersusScreens::Now versusNow() const;
  // What a press on a versus screen asked of the window.
  void versusAsk(VersusScreens::Ask ask);
  // A person's pause: for all, but not while a place waits for its
  // controller or a round is decided.
  void pauseForAll();
  // The events a versus match takes: its people's devices.
  bool versusEvent(const SDL_Event& e);
  Focus focus_;
  NavInput nav_;
  std::uint64_t navScope_ = ~std::uint64_t{0};
  // One request of the keyboard or a controller on the screen shown.
  void navigate(const FocusScreen& screen, Nav nav);
  void pressWidget(const FocusTarget& t);
  // The window's own buttons on the screen now.
  void refreshOwnButtons();
  float dpi_ = 0;
  // Takes up what the preferences store says now: bindings, accessibility.
  void applyStored(const View* view);
  std::uint64_t seenLoads_ = ~std::uint64_t{0};
  SceneLook look_;
  SceneCamera sceneCamera_;
  bool advertWasUp_ = false;
  std::uint64_t recorded_ = 0;  // frames recorded
  std::function<void(World&)> scriptBefore_, scriptAfter_;
  std::function<void(World&, bool)> observe_;
  std::function<void(World&)> observeAfter_;
  void observed() {
    if (observeAfter_) observeAfter_(world_);
  }
  std::function<bool(World&)> replay_;
  void stepReplay(double dt);
  std::function<bool(World&, const state::versus::SlotInput&)> lockstep_;
  std::function<std::string()> netLine_;
  std::function<std::string()> netStopped_;
  void stepLockstep(double dt);
  // The camera and the drawn effects follow a step of the world.
  void afterWorld(double dt);
};

// Saves what the renderer's output shows as a PNG file.
bool saveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file, std::string* error);

}  // namespace brawl::fe
