// The game in an SDL2 window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/slot_pilot.h"
#include "state/versus.h"

namespace brawl {

class Prefs;
class World;
struct WindowNext;

namespace fe {
class NetGame;
}

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  // Touch is the only input (as on a phone or tablet, which SDL names by
  // itself): the on-screen controls show from the start and stay, and the
  // menu has no QUIT. Elsewhere they show after a touch.
  bool touchOnly = false;
  // Save what the window shows after this many seconds, then exit.
  std::optional<std::filesystem::path> screenshot;
  double screenshotAfter = 3.0;
  // Seconds a house advert stays up before it ends by itself.
  double advertSeconds = 4.0;
  // Print what the frames cost at exit (brawl --frame-stats).
  bool frameStats = false;
  // Scripted input in place of the keyboard, controller and touch (replays,
  // screenshots): called just before and just after each frame of the world.
  std::function<void(World&)> scriptBefore, scriptAfter;
  // Recording (brawl --record): just before each step's world work, with
  // its input in place (`frozen`: an advert is up, the world stands still),
  // and just after it.
  std::function<void(World&, bool frozen)> recordBefore;
  std::function<void(World&)> recordAfter;
  // Playing a replay (brawl replay): puts a step's recorded input in place
  // and says whether the world stood still; the devices are not listened
  // to. Once `replayDone` says so the world is left as the run ended.
  std::function<bool(World&)> replay;
  std::function<bool()> replayDone;
  // Versus: what plays slot 0's computer fighter and a place handed to a
  // computer fighter or to the autopilot (brawl --autopilot-slot).
  fe::PilotMaker pilots;
  // A match over the network (brawl host, brawl join): the devices play the
  // local person's place through `lockstep`, which says whether each step may
  // run (Screen::setLockstep), and nothing else of the window reaches the
  // world. `netLine` is the HUD's word on the network.
  std::function<bool(World&, const state::versus::SlotInput& own)> lockstep;
  std::function<std::string()> netLine;
  // Why the network match stopped before its result (the host gone, out of
  // sync): "" while it goes on. The result's place then offers MENU alone.
  std::function<std::string()> netStopped;
  // What a frame leaves of its 1/60 s, `ms`, spent listening to the network
  // rather than asleep (what comes is taken at once).
  std::function<void(int ms)> idle;
  // Versus over the network from the versus screen (HOST, JOIN) and a
  // network match's REMATCH and MENU; none: the screen has no HOST and JOIN.
  fe::NetGame* net = nullptr;
  // Another world for the same window (a network match starting, its
  // rematch, the menu again): asked after every frame; once it gives one,
  // the window goes on with that world and its options.
  std::function<std::optional<WindowNext>()> next;
};

struct WindowNext {
  World* world = nullptr;  // the caller's, alive while the window shows it
  WindowOptions options;
};

// Runs the game loop on `world` (already set up, first scene loaded) until the
// player quits, or until the screenshot is saved. Returns the process exit
// code: 0, or 1 when no display can be opened (after one line on stderr that
// suggests `brawl sim`), the fonts are missing, SDL_ttf cannot shape Arabic
// (built without HarfBuzz) or the screenshot cannot be written (one line
// each). No sound device is not an error: the game is silent.
int runWindow(World& world, const WindowOptions& options);

// The window's size and mode as the player left them.
struct StoredWindow {
  int width = 1280, height = 720;
  bool fullscreen = false;
};
StoredWindow storedWindow(const Prefs& prefs);

// A world being made while the window opens (on another thread): `stored`
// gives its stored window as soon as its preferences are open, `world` the
// world once it is made. Either gives nothing when the world cannot be made
// (`world` having said why), and the exit code is 1. They are called once
// each, after SDL's video and text are up, `stored` only when the window's
// size is not given (a screenshot's is), and not at all when SDL cannot start.
struct WorldInMaking {
  std::function<std::optional<StoredWindow>()> stored;
  std::function<World*()> world;
};
int runWindow(const WorldInMaking& making, const WindowOptions& options);

// Whether an OpenGL driver that names itself `glRenderer` draws on the CPU.
// The window then draws with SDL's software renderer and our own fill and
// copies, which cost a fraction of a software OpenGL (SDL_RENDER_DRIVER,
// when set, still picks the renderer).
bool rendererIsSoftware(std::string_view glRenderer);

}  // namespace brawl
