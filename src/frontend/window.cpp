#include "frontend/window.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/advert.h"
#include "frontend/arena.h"
#include "frontend/camera.h"
#include "frontend/controls.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/png.h"
#include "frontend/sound.h"
#include "frontend/text.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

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

struct Letterbox {
  int x = 0, y = 0, w = 1, h = 1;
};

Letterbox fit(int w, int h) {
  Letterbox b;
  b.w = std::max(1, std::min(w, h * 16 / 9));
  b.h = std::max(1, b.w * 9 / 16);
  b.x = (w - b.w) / 2;
  b.y = (h - b.h) / 2;
  return b;
}

// Everything SDL that the loop owns, released in the right order.
struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;
  bool ttf = false, mixer = false;
  ~Sdl() {
    if (target) SDL_DestroyTexture(target);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (mixer) Mix_CloseAudio();
    if (ttf) TTF_Quit();
    SDL_Quit();
  }
};

}  // namespace

int runWindow(World& world, const WindowOptions& options) {
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY") && !envSet("SDL_VIDEODRIVER"))
    return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::string why = SDL_GetError();
    SDL_Quit();
    return noDisplay(why);
  }
  Sdl sdl;
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no controllers is fine

  auto fonts = fe::findFonts();
  if (!fonts) {
    std::fprintf(stderr,
                 "brawl: cannot find the DejaVu fonts (DejaVuSans.ttf); install fonts-dejavu-core "
                 "or set BRAWL_FONT_DIR\n");
    return 1;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "brawl: cannot start text rendering: %s\n", TTF_GetError());
    return 1;
  }
  sdl.ttf = true;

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
  if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl.renderer) return noDisplay(SDL_GetError());
  SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_BLEND);
  bool targets = SDL_RenderTargetSupported(sdl.renderer);

  // Sound: a missing device only means silence.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0)
    sdl.mixer = true;
  bool wasPaused = world.audio().pausedAll();
  // However the loop ends, the world (which outlives the window) gets plain
  // services back before the mixer and SDL close.
  struct GiveBack {
    World& world;
    ~GiveBack() {
      bool paused = world.audio().pausedAll();
      world.setAudio(std::make_unique<Audio>());
      world.audio().setPausedAll(paused);
      world.setUrlOpener(std::make_unique<UrlOpener>());
    }
  } giveBack{world};
  auto mixerAudio = std::make_unique<fe::MixerAudio>(world, sdl.mixer);
  fe::MixerAudio* sound = mixerAudio.get();
  world.setAudio(std::move(mixerAudio));
  if (wasPaused) sound->setPausedAll(true);
  world.setUrlOpener(std::make_unique<SdlUrlOpener>());
  world.adverts().setDuration(options.advertSeconds);

  int result = 0;
  {
    fe::TextRenderer text(sdl.renderer, *fonts);
    fe::Gfx gfx(sdl.renderer);
    fe::Camera camera;
    fe::ArenaRenderer arena;
    fe::Hud hud;
    fe::Controls controls;
    fe::AdvertOverlay advert;
    std::uint64_t seenLoads = ~std::uint64_t{0};
    SceneLook look;
    SceneCamera sceneCamera;
    int targetW = 0, targetH = 0;
    double accumulator = 0, simTime = 0, realTime = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    bool advertWasUp = false;
    int supersample = std::clamp(options.supersample, 1, 3);
    int slowFrames = 0;

    auto outputSize = [&] {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(sdl.renderer, &w, &h);
      return std::make_pair(std::max(1, w), std::max(1, h));
    };
    auto toCanvas = [&](float wx, float wy) {
      int ww = 1, wh = 1;
      SDL_GetWindowSize(sdl.window, &ww, &wh);
      auto [ow, oh] = outputSize();
      float px = wx * ow / std::max(1, ww), py = wy * oh / std::max(1, wh);
      Letterbox b = fit(ow, oh);
      return Vec2{(px - b.x) / b.w * fe::kCanvasW - fe::kCanvasW / 2,
                  fe::kCanvasH / 2 - (py - b.y) / b.h * fe::kCanvasH};
    };
    auto checkScene = [&] {
      if (world.sceneLoads() == seenLoads) return;
      seenLoads = world.sceneLoads();
      const SceneInfo* info = currentSceneInfo(world);
      look = info ? info->look : SceneLook{};
      sceneCamera = info ? info->camera : SceneCamera{};
      arena.sceneChanged(world, info);
      hud.sceneChanged();
      camera.reset();
    };

    while (running) {
      Uint64 nowTicks = SDL_GetPerformanceCounter();
      double realDt = std::min(0.25, static_cast<double>(nowTicks - last) / freq);
      last = nowTicks;
      realTime += realDt;

      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
          bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          controls.releaseAll(world);
        if (world.adverts().isShowing()) {
          // The advert has the screen: only its close control answers.
          if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID)
            advert.release(world.adverts(), toCanvas(static_cast<float>(e.button.x),
                                                     static_cast<float>(e.button.y)));
          if (e.type == SDL_FINGERUP) {
            int ww = 1, wh = 1;
            SDL_GetWindowSize(sdl.window, &ww, &wh);
            advert.release(world.adverts(), toCanvas(e.tfinger.x * ww, e.tfinger.y * wh));
          }
          if (e.type != SDL_CONTROLLERDEVICEADDED && e.type != SDL_CONTROLLERDEVICEREMOVED)
            continue;
        }
        int ww = 1, wh = 1;
        SDL_GetWindowSize(sdl.window, &ww, &wh);
        controls.handle(e, world, toCanvas, ww, wh);
      }
      checkScene();

      // Fixed steps of 1/60 s: one per frame on a 60 Hz display, a few more
      // to catch up after a stall, never a spiral. Screenshots step exactly
      // once per drawn frame so that they do not depend on the machine.
      int steps;
      if (options.screenshot) {
        steps = 1;
      } else {
        accumulator += realDt;
        steps = static_cast<int>((accumulator + kStep * 0.1) / kStep);
        if (steps > kMaxCatchUp) {
          steps = kMaxCatchUp;
          accumulator = 0;
        } else {
          accumulator = std::max(-kStep * 0.5, accumulator - steps * kStep);
        }
      }
      for (int i = 0; i < steps && running; ++i) {
        bool advertUp = world.adverts().isShowing();
        if (advertUp != advertWasUp) {
          sound->setSuspended(advertUp);
          controls.releaseAll(world);
          advertWasUp = advertUp;
        }
        if (advertUp) {
          // Frozen under the advert, as on a phone; only the advert's clock runs.
          world.adverts().update(kStep, world.time().frame);
        } else {
          if (options.scriptBefore) {
            options.scriptBefore(world);
            world.frame(kStep);
            options.scriptAfter(world);
          } else {
            controls.beforeFrame(world);
            world.frame(kStep);
            controls.afterFrame();
          }
          checkScene();
          camera.update(world, kStep);
          arena.update(world, kStep * world.timeScale());
        }
        simTime += kStep;
        if (world.quitRequested()) running = false;
      }
      float halfWidth = sceneCamera.height * 16.0f / 9.0f * 0.5f;
      sound->setListener(sceneCamera.center.x, halfWidth);
      sound->update(realDt);

      // ---- draw into the letterboxed target, then onto the window
      auto [ow, oh] = outputSize();
      Letterbox box = fit(ow, oh);
      // Smooth edges cost fill rate: a machine that cannot keep 50 frames a
      // second with them gets plain ones.
      if (!options.screenshot && supersample > 1) {
        slowFrames = realDt > 1.0 / 50 ? slowFrames + 1 : std::max(0, slowFrames - 1);
        if (slowFrames > 90) {
          --supersample;
          slowFrames = 0;
        }
      }
      int ss = supersample;
      while (ss > 1 && box.w * ss > 4096) --ss;
      if (!targets) ss = 1;
      int tw = box.w * ss, th = box.h * ss;
      if (targets && (tw != targetW || th != targetH || !sdl.target)) {
        if (sdl.target) SDL_DestroyTexture(sdl.target);
        sdl.target = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, tw, th);
        if (sdl.target) SDL_SetTextureScaleMode(sdl.target, SDL_ScaleModeLinear);
        targetW = tw;
        targetH = th;
      }
      bool offscreen = targets && sdl.target;
      SDL_SetRenderTarget(sdl.renderer, offscreen ? sdl.target : nullptr);
      SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
      SDL_RenderClear(sdl.renderer);
      if (!offscreen) {
        SDL_Rect vp{box.x, box.y, box.w, box.h};
        SDL_RenderSetViewport(sdl.renderer, &vp);
      }
      fe::View view = camera.view(offscreen ? tw : box.w, offscreen ? th : box.h,
                                  sceneCamera.center, sceneCamera.height);
      arena.draw(gfx, text, world, view, look);
      gfx.flush();
      controls.refreshHover(world);
      hud.draw(gfx, text, world, view, controls.ui());
      gfx.flush();
      if (world.adverts().isShowing()) {
        advert.draw(gfx, text, view, world.adverts(), realTime);
        gfx.flush();
      }
      if (offscreen) {
        SDL_SetRenderTarget(sdl.renderer, nullptr);
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        SDL_Rect dst{box.x, box.y, box.w, box.h};
        SDL_RenderCopy(sdl.renderer, sdl.target, nullptr, &dst);
      } else {
        SDL_RenderSetViewport(sdl.renderer, nullptr);
      }

      if (options.screenshot && simTime + 1e-9 >= options.screenshotAfter) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ow) * oh * 3);
        std::string error;
        if (SDL_RenderReadPixels(sdl.renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(),
                                 ow * 3) != 0) {
          std::fprintf(stderr, "brawl: cannot read the window: %s\n", SDL_GetError());
          result = 1;
        } else if (!fe::writePng(*options.screenshot, ow, oh, pixels.data(), ow * 3, &error)) {
          std::fprintf(stderr, "brawl: cannot write %s: %s\n", options.screenshot->string().c_str(),
                       error.c_str());
          result = 1;
        }
        running = false;
      }
      SDL_RenderPresent(sdl.renderer);
      text.endFrame();

      // Without a real vertical sync (virtual displays) keep to 60 frames a second.
      if (!options.screenshot) {
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - nowTicks) / freq;
        if (spent < kStep - 0.001) SDL_Delay(static_cast<Uint32>((kStep - spent) * 1000.0));
      }
    }
    controls.releaseAll(world);
  }
  return result;
}

}  // namespace brawl
