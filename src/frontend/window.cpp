#include "frontend/window.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/frame_stats.h"
#include "frontend/screen.h"
#include "frontend/sound.h"
#include "frontend/sound_file.h"
#include "frontend/text.h"
#include "game/game.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "state/keys.h"
#include "state/versus.h"

namespace brawl {

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxCatchUp = 4;

// Opens addresses through SDL (which starts the system's opener directly,
// never through a shell). Only web and store addresses are passed on.
class SdlUrlOpener : public UrlOpener {
 public:
  void open(const std::string& url) override {
    opened.push_back(url);
    bool allowed = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 ||
                   url.rfind("market://", 0) == 0;
    bool clean = std::none_of(url.begin(), url.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x21 || c == 0x7F;
    });
    if (!allowed || !clean) {
      std::fprintf(stderr, "brawl: not opening %s: only web and store addresses are opened\n",
                   url.c_str());
      return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
      std::fprintf(stderr, "brawl: cannot open %s: %s\n", url.c_str(), SDL_GetError());
  }
};

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

int noDisplay(const std::string& why) {
  std::fprintf(stderr, "brawl: no display available (SDL: %s); try `brawl sim` to run headless\n",
               why.c_str());
  return 1;
}

// Everything SDL that the window owns, released in the right order.
struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool ttf = false, mixer = false;
  // The OpenGL driver passed over for drawing on the CPU, if one was.
  std::string softwareGl;
  ~Sdl() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (mixer) Mix_CloseAudio();
    if (ttf) TTF_Quit();
    SDL_Quit();
  }
};

// Starts SDL's video and text and finds the fonts: what the window needs
// that does not depend on the world. Returns the exit code when the game
// cannot run (after one line on stderr).
std::optional<int> startSdl(Sdl& sdl, fe::FontFiles& fonts) {
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY") && !envSet("SDL_VIDEODRIVER"))
    return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL's software renderer would otherwise show each frame through an OpenGL
  // texture: on a machine without a GPU that costs more than drawing it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(SDL_GetError());

  auto found = fe::findFonts();
  if (!found) {
    std::fprintf(stderr,
                 "brawl: cannot find the DejaVu fonts (DejaVuSans.ttf); install fonts-dejavu-core "
                 "or set BRAWL_FONT_DIR\n");
    return 1;
  }
  fonts = *found;
  if (std::string problem = fe::rightToLeftProblem(); !problem.empty()) {
    std::fprintf(stderr, "brawl: %s\n", problem.c_str());
    return 1;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "brawl: cannot start text rendering: %s\n", TTF_GetError());
    return 1;
  }
  sdl.ttf = true;
  return std::nullopt;
}

// The name of the OpenGL driver behind `renderer` when it draws on the CPU
// (no GPU), else nothing.
std::optional<std::string> softwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strncmp(info.name, "opengl", 6) != 0)
    return std::nullopt;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return std::nullopt;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
  if (!name || !rendererIsSoftware(name)) return std::nullopt;
  return std::string(name);
}

// The window and its renderer.
std::optional<int> openWindow(Sdl& sdl, const WindowOptions& options) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl.window = SDL_CreateWindow("Brawl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(320, options.width), std::max(180, options.height), flags);
  if (!sdl.window) return noDisplay(SDL_GetError());
  SDL_SetWindowMinimumSize(sdl.window, 480, 270);
  SDL_StopTextInput();  // only while an input field has the focus
  sdl.renderer = SDL_CreateRenderer(
      sdl.window, -1,
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (sdl.renderer && !envSet("SDL_RENDER_DRIVER")) {
    if (auto gl = softwareOpenGl(sdl.renderer)) {
      // Without a GPU, OpenGL is drawn by the CPU on many threads at several
      // times the cost of our own software path: take that path instead.
      SDL_DestroyRenderer(sdl.renderer);
      sdl.renderer = nullptr;
      sdl.softwareGl = *gl;
    }
  }
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) return noDisplay(SDL_GetError());
  SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
  return std::nullopt;
}

// The window's sound and address opener in the world while it is open; the
// world (which outlives the window) gets plain services back before the mixer
// and SDL close, however the loop ends.
class WindowServices {
 public:
  WindowServices(World& world, double advertSeconds) : world_(world) {
    world.setUrlOpener(std::make_unique<SdlUrlOpener>());
    world.adverts().setDuration(advertSeconds);
  }
  ~WindowServices() {
    if (sound_) {
      bool paused = world_.audio().pausedAll();
      world_.setAudio(std::make_unique<Audio>());
      world_.audio().setPausedAll(paused);
    }
    world_.setUrlOpener(std::make_unique<UrlOpener>());
  }
  WindowServices(const WindowServices&) = delete;
  WindowServices& operator=(const WindowServices&) = delete;

  // The sound device and the mixer, once the first frame is up (a missing
  // device only means silence); the sound files are read from then on. The
  // mixer plays at the files' own rate whatever the device's (SDL converts),
  // so that the music bus and the clips need no resampling.
  void startSound(Sdl& sdl) {
    // Once for the window, whatever worlds it goes on to.
    if (!sdl.mixer)
      sdl.mixer = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
                  Mix_OpenAudioDevice(fe::kSoundRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) == 0;
    bool wasPaused = world_.audio().pausedAll();
    auto mixer = std::make_unique<fe::MixerAudio>(world_, sdl.mixer, soundDataDir());
    sound_ = mixer.get();
    world_.setAudio(std::move(mixer));
    if (wasPaused) sound_->setPausedAll(true);
  }
  // Null until startSound().
  fe::MixerAudio* sound() { return sound_; }

 private:
  World& world_;
  fe::MixerAudio* sound_ = nullptr;
};

// The loop: events, world steps, drawing, showing the picture, and the
// screenshot when one is asked for.
class WindowApp {
 public:
  WindowApp(World& world, const WindowOptions& options, Sdl& sdl, const fe::FontFiles& fonts,
            WindowServices& services)
      : world_(world),
        options_(options),
        sdl_(sdl),
        services_(services),
        screen_(world, sdl.renderer, fonts) {
    if (options.scriptBefore) screen_.setScript(options.scriptBefore, options.scriptAfter);
    if (options.recordBefore) screen_.setStepObserver(options.recordBefore, options.recordAfter);
    if (options.replay) screen_.setReplay(options.replay);
    if (options.lockstep)
      screen_.setLockstep(options.lockstep, options.netLine, options.netStopped);
    screen_.setPilots(options.pilots);
    screen_.setNet(options.net);
    // A versus match from the command line: the halves of the keyboard play
    // the people's places the autopilot does not (over the network the
    // lockstep plays this machine's one place).
    if (state::versus::on() && !options.replay && !options.lockstep)
      screen_.versusPlay().start(fe::keyboardPeople(state::versus::match().config),
                                 state::versus::match().config, options.pilots);
    const std::string_view platform = SDL_GetPlatform();
    screen_.setTouchOnly(options.touchOnly || platform == "Android" || platform == "iOS");
    fullscreen_ = wantFullscreen_ = options.fullscreen;
    storedFullscreen_ = keys::read(world.prefs(), keys::Fullscreen);
    SDL_GetWindowSize(sdl.window, &windowW_, &windowH_);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(std::max(0, SDL_GetWindowDisplayIndex(sdl.window)), &ddpi, nullptr,
                          nullptr) == 0)
      screen_.setDisplayDpi(ddpi * static_cast<float>(size().outputW) / size().windowW);
  }

  int run() {
    freq_ = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double cpuBefore = fe::processCpuSeconds();
    while (running_) {
      Uint64 frameStart = SDL_GetPerformanceCounter();
      double realDt = std::min(0.25, seconds(frameStart - last));
      last = frameStart;
      realTime_ += realDt;
      fe::FrameCost cost;
      handleEvents();
      screen_.noticeScene();
      stepWorld(realDt);
      playSound(realDt);
      Uint64 updated = SDL_GetPerformanceCounter();
      cost.drawn = draw();
      double savingMs = 0;
      if (screenshotDue()) {
        Uint64 saving = SDL_GetPerformanceCounter();
        saveScreenshot();
        savingMs = seconds(SDL_GetPerformanceCounter() - saving) * 1e3;
        running_ = false;
      }
      Uint64 rendered = SDL_GetPerformanceCounter();
      if (cost.drawn) SDL_RenderPresent(sdl_.renderer);
      // Without writing the screenshot's file, which only delays the showing.
      if (firstFrameMs_ < 0) firstFrameMs_ = fe::msSinceProcessStart() - savingMs;
      screen_.endFrame();
      if (running_ && !services_.sound()) startLate();
      Uint64 presented = SDL_GetPerformanceCounter();
      double cpu = fe::processCpuSeconds();
      cost.update = seconds(updated - frameStart);
      cost.render = seconds(rendered - updated);
      cost.present = seconds(presented - rendered);
      cost.cpu = cpu - cpuBefore;
      cpuBefore = cpu;
      if (options_.frameStats) stats_.add(cost);
      pace(frameStart);
      if (options_.next && running_)
        if ((next_ = options_.next())) running_ = false;
    }
    screen_.releaseAll();
    if (options_.frameStats) {
      std::fputs(stats_.report(firstFrameMs_).c_str(), stdout);
      SDL_RendererInfo info;
      if (SDL_GetRendererInfo(sdl_.renderer, &info) == 0 && info.name)
        std::printf("  renderer: %s%s%s\n", info.name,
                    sdl_.softwareGl.empty() ? "" : ", as OpenGL would draw on the CPU: ",
                    sdl_.softwareGl.c_str());
    }
    return result_;
  }

  // The world the window goes on to, if it is to.
  std::optional<WindowNext> takeNext() { return std::move(next_); }

 private:
  fe::WindowSize size() const {
    fe::WindowSize s;
    SDL_GetWindowSize(sdl_.window, &s.windowW, &s.windowH);
    SDL_GetRendererOutputSize(sdl_.renderer, &s.outputW, &s.outputH);
    s.windowW = std::max(1, s.windowW);
    s.windowH = std::max(1, s.windowH);
    s.outputW = std::max(1, s.outputW);
    s.outputH = std::max(1, s.outputH);
    return s;
  }

  void handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running_ = false;
      // The picture shown may have been lost or stretched: draw it again.
      if (e.type == SDL_WINDOWEVENT) redraw_ = true;
      // A replay plays what was recorded, nothing else.
      if (options_.replay) continue;
      if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
        // Stored like the settings screen's switch.
        wantFullscreen_ = !fullscreen_;
        storedFullscreen_ = wantFullscreen_ ? 1 : 0;
        keys::write(world_.prefs(), keys::Fullscreen, storedFullscreen_);
        continue;
      }
      screen_.handle(e, size());
    }
  }

  // Fixed steps of 1/60 s: one per frame on a 60 Hz display, a few more to
  // catch up after a stall, never a spiral. Screenshots step exactly once per
  // drawn frame so that they do not depend on the machine.
  int stepsFor(double realDt) {
    if (options_.screenshot) return 1;
    accumulator_ += realDt;
    int steps = static_cast<int>((accumulator_ + kStep * 0.1) / kStep);
    if (steps > kMaxCatchUp) {
      accumulator_ = 0;
      return kMaxCatchUp;
    }
    accumulator_ = std::max(-kStep * 0.5, accumulator_ - steps * kStep);
    return steps;
  }

  void stepWorld(double realDt) {
    int steps = stepsFor(realDt);
    for (int i = 0; i < steps && running_; ++i) {
      if (options_.replayDone && options_.replayDone()) {
        if (!replayEnded_) std::puts("brawl: the replay has ended; close the window to leave");
        replayEnded_ = true;
        break;
      }
      if (bool advertUp = world_.adverts().isShowing(); advertUp != soundSuspended_) {
        if (fe::MixerAudio* sound = services_.sound()) sound->setSuspended(advertUp);
        soundSuspended_ = advertUp;
      }
      const std::uint64_t frame = world_.time().frame;
      screen_.step(kStep);
      // A network match's screenshot is taken at a moment of the match: a
      // step that waited for the others is no time of it.
      if (!options_.lockstep || world_.time().frame != frame) simTime_ += kStep;
      if (world_.quitRequested()) running_ = false;
    }
  }

  // The stored display and sound settings, as the settings screen or F11
  // left them. Screenshots keep the size they were asked for.
  void followSettings() {
    const Prefs& prefs = world_.prefs();
    if (fe::MixerAudio* sound = services_.sound())
      sound->setVolumes(keys::read(prefs, keys::MusicVolume),
                        keys::read(prefs, keys::EffectsVolume));
    if (options_.screenshot) return;
    // A change of the stored switch wins over the command line's --fullscreen.
    if (int stored = keys::read(prefs, keys::Fullscreen); stored != storedFullscreen_) {
      storedFullscreen_ = stored;
      wantFullscreen_ = stored != 0;
    }
    if (wantFullscreen_ != fullscreen_) {
      SDL_SetWindowFullscreen(sdl_.window, wantFullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      fullscreen_ = wantFullscreen_;
    }
    int w = std::max(480, keys::read(prefs, keys::WindowWidth));
    int h = std::max(270, keys::read(prefs, keys::WindowHeight));
    if (w != windowW_ || h != windowH_) {
      if (windowW_ != 0) SDL_SetWindowSize(sdl_.window, w, h);
      windowW_ = w;
      windowH_ = h;
    }
  }

  // What the first frame does not need starts once it is shown: the
  // controllers (they arrive as events) and the sound, whose device and files
  // would otherwise hold it up.
  void startLate() {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no controllers is fine
    services_.startSound(sdl_);
    if (soundSuspended_) services_.sound()->setSuspended(true);
  }

  void playSound(double realDt) {
    followSettings();
    fe::MixerAudio* sound = services_.sound();
    if (!sound) return;
    const SceneCamera& cam = screen_.sceneCamera();
    sound->setListener(cam.center.x, cam.height * 16.0f / 9.0f * 0.5f);
    sound->update(realDt);
  }

  // The letterboxed picture, straight into the window. A frame that would
  // show the same picture as the one before is not drawn (an idle menu, a
  // paused game): returns whether it was.
  bool draw() {
    fe::WindowSize s = size();
    fe::Letterbox box = fe::fitLetterbox(s.outputW, s.outputH);
    bool changed = screen_.record(box.w, box.h, realTime_);
    if (!changed && !redraw_ && !screenshotDue()) {
      screen_.discard();
      return false;
    }
    redraw_ = false;
    SDL_RenderSetViewport(sdl_.renderer, nullptr);
    // The bars; none when the picture fills the window and starts with an
    // opaque layer over all of it.
    const bool covered = box.x == 0 && box.y == 0 && box.w == s.outputW && box.h == s.outputH &&
                         screen_.startsCovered(box.w, box.h);
    if (!covered) {
      SDL_SetRenderDrawColor(sdl_.renderer, 0, 0, 0, 255);
      SDL_RenderClear(sdl_.renderer);
    }
    SDL_Rect vp{box.x, box.y, box.w, box.h};
    SDL_RenderSetViewport(sdl_.renderer, &vp);
    screen_.submit();
    SDL_RenderSetViewport(sdl_.renderer, nullptr);
    return true;
  }

  double seconds(Uint64 ticks) const { return static_cast<double>(ticks) / freq_; }

  bool screenshotDue() const {
    // A replay that ends sooner is shown as it ended.
    return options_.screenshot && (simTime_ + 1e-9 >= options_.screenshotAfter || replayEnded_);
  }

  void saveScreenshot() {
    std::string error;
    if (!fe::saveScreenshot(sdl_.renderer, *options_.screenshot, &error)) {
      std::fprintf(stderr, "brawl: cannot write %s: %s\n", options_.screenshot->string().c_str(),
                   error.c_str());
      result_ = 1;
    }
  }

  // Without a real vertical sync (virtual displays) keep to 60 frames a second.
  void pace(Uint64 frameStart) {
    if (options_.screenshot || !running_) return;
    double spent = seconds(SDL_GetPerformanceCounter() - frameStart);
    if (spent >= kStep - 0.001) return;
    const auto ms = static_cast<Uint32>((kStep - spent) * 1000.0);
    if (options_.idle)
      options_.idle(static_cast<int>(ms));
    else
      SDL_Delay(ms);
  }

  World& world_;
  const WindowOptions& options_;
  Sdl& sdl_;
  WindowServices& services_;
  fe::Screen screen_;
  fe::FrameStats stats_;
  double firstFrameMs_ = -1;
  bool redraw_ = true;
  double freq_ = 1;
  double accumulator_ = 0, simTime_ = 0, realTime_ = 0;
  bool running_ = true;
  bool soundSuspended_ = false;
  bool replayEnded_ = false;
  bool fullscreen_ = false, wantFullscreen_ = false;
  int storedFullscreen_ = 0;
  int windowW_ = 0, windowH_ = 0;
  int result_ = 0;
  std::optional<WindowNext> next_;
};

}  // namespace

bool rendererIsSoftware(std::string_view glRenderer) {
  for (std::string_view word : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (glRenderer.find(word) != std::string_view::npos) return true;
  return false;
}

StoredWindow storedWindow(const Prefs& prefs) {
  return {keys::read(prefs, keys::WindowWidth), keys::read(prefs, keys::WindowHeight),
          keys::read(prefs, keys::Fullscreen) != 0};
}

int runWindow(const WorldInMaking& making, const WindowOptions& given) {
  Sdl sdl;
  fe::FontFiles fonts;
  if (auto failed = startSdl(sdl, fonts)) return *failed;
  // The player's stored window, unless a screenshot asks for its own.
  WindowOptions options = given;
  if (!options.screenshot) {
    std::optional<StoredWindow> stored = making.stored();
    if (!stored) return 1;
    options.width = stored->width;
    options.height = stored->height;
    options.fullscreen = options.fullscreen || stored->fullscreen;
  }
  // The window and its renderer open while the world's scenes are read.
  if (auto failed = openWindow(sdl, options)) return *failed;
  World* world = making.world();
  if (!world) return 1;
  for (;;) {
    std::optional<WindowNext> next;
    int code = 0;
    {
      WindowServices services(*world, options.advertSeconds);
      WindowApp app(*world, options, sdl, fonts, services);
      code = app.run();
      next = app.takeNext();
    }
    if (!next || !next->world) return code;
    // The same window, its size as it is now.
    world = next->world;
    const int w = options.width, h = options.height;
    options = std::move(next->options);
    options.width = w;
    options.height = h;
  }
}

int runWindow(World& world, const WindowOptions& options) {
  return runWindow({[&world] { return std::optional(storedWindow(world.prefs())); },
                    [&world] { return &world; }},
                   options);
}

}  // namespace brawl
