#include "frontend/screen.h"

#include <algorithm>
#include <vector>

#include "frontend/mode_banner.h"
#include "frontend/png.h"
#include "platform/world.h"

namespace brawl::fe {

Letterbox fitLetterbox(int w, int h) {
  Letterbox b;
  b.w = std::max(1, std::min(w, h * 16 / 9));
  b.h = std::max(1, b.w * 9 / 16);
  b.x = (w - b.w) / 2;
  b.y = (h - b.h) / 2;
  return b;
}

Vec2 windowToCanvas(const WindowSize& size, float x, float y) {
  float px = x * size.outputW / std::max(1, size.windowW);
  float py = y * size.outputH / std::max(1, size.windowH);
  Letterbox b = fitLetterbox(size.outputW, size.outputH);
  return {(px - b.x) / b.w * kCanvasW - kCanvasW / 2, kCanvasH / 2 - (py - b.y) / b.h * kCanvasH};
}

Screen::Screen(World& world, SDL_Renderer* renderer, const FontFiles& fonts)
    : world_(world), text_(renderer, fonts), gfx_(renderer) {}

void Screen::noticeScene() {
  if (world_.sceneLoads() == seenLoads_) return;
  seenLoads_ = world_.sceneLoads();
  const SceneInfo* info = currentSceneInfo(world_);
  look_ = info ? info->look : SceneLook{};
  sceneCamera_ = info ? info->camera : SceneCamera{};
  arena_.sceneChanged(world_, info);
  hud_.sceneChanged();
  camera_.reset();
}

void Screen::handle(const SDL_Event& e, const WindowSize& size) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
  if (world_.adverts().isShowing()) {
    if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID)
      advert_.release(world_.adverts(), windowToCanvas(size, static_cast<float>(e.button.x),
                                                       static_cast<float>(e.button.y)));
    if (e.type == SDL_FINGERUP)
      advert_.release(world_.adverts(),
                      windowToCanvas(size, e.tfinger.x * size.windowW, e.tfinger.y * size.windowH));
    // Controllers still come and go.
    if (e.type != SDL_CONTROLLERDEVICEADDED && e.type != SDL_CONTROLLERDEVICEREMOVED) return;
  }
  controls_.handle(
      e, world_, [&](float x, float y) { return windowToCanvas(size, x, y); }, size.windowW,
      size.windowH);
}

void Screen::step(double dt) {
  bool advertUp = world_.adverts().isShowing();
  if (advertUp != advertWasUp_) {
    releaseAll();
    advertWasUp_ = advertUp;
  }
  if (advertUp) {
    world_.adverts().update(dt, world_.time().frame);
    return;
  }
  if (scriptBefore_) {
    scriptBefore_(world_);
    world_.frame(dt);
    if (scriptAfter_) scriptAfter_(world_);
  } else {
    controls_.beforeFrame(world_);
    world_.frame(dt);
    controls_.afterFrame();
  }
  noticeScene();
  camera_.update(world_, dt);
  arena_.update(world_, dt * world_.timeScale());
}

View Screen::view(int w, int h) const {
  return camera_.view(w, h, sceneCamera_.center, sceneCamera_.height);
}

void Screen::draw(int w, int h, double realTime) {
  View view = this->view(w, h);
  arena_.draw(gfx_, text_, world_, view, look_);
  gfx_.flush();
  controls_.refreshHover(world_);
  hud_.draw(gfx_, text_, world_, view, controls_.ui());
  drawModeBanner(gfx_, text_, world_, view);
  gfx_.flush();
  if (world_.adverts().isShowing()) {
    advert_.draw(gfx_, text_, view, world_.adverts(), realTime);
    gfx_.flush();
  }
}

bool saveScreenshot(SDL_Renderer* renderer, const std::filesystem::path& file, std::string* error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), w * 3) != 0) {
    if (error) *error = std::string("cannot read the picture: ") + SDL_GetError();
    return false;
  }
  return writePng(file, w, h, pixels.data(), w * 3, error);
}

}  // namespace brawl::fe
