// The game in an SDL2 window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace brawl {

class World;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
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
};

// Runs the game loop on `world` (already set up, first scene loaded) until the
// player quits, or until the screenshot is saved. Returns the process exit
// code: 0, or 1 when no display can be opened (after one line on stderr that
// suggests `brawl sim`), the fonts are missing, SDL_ttf cannot shape Arabic
// (built without HarfBuzz) or the screenshot cannot be written (one line
// each). No sound device is not an error: the game is silent.
int runWindow(World& world, const WindowOptions& options);
// The same with the world made while SDL starts: `world` is called once SDL's
// video and text are up (say on a future of a world being made on another
// thread) and gives the world, or null when it cannot be made (having said
// why), and then the exit code is 1. It is not called when SDL cannot start.
int runWindow(const std::function<World*()>& world, const WindowOptions& options);

}  // namespace brawl
