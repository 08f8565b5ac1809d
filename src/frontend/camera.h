// What part of the arena the window shows: the scene's camera rect fitted to a
// 16:9 target, with a short shake whenever an animator gets the "Shake" trigger.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "frontend/gfx.h"
#include "platform/types.h"

namespace brawl {
class World;
}

namespace brawl::fe {

constexpr float kCanvasW = 1600.0f, kCanvasH = 900.0f;

// World and canvas coordinates to target pixels.
struct View {
  int w = 1600, h = 900;     // target size in pixels
  Vec2 center{0, 0};         // world point at the centre of the target
  float ppu = 40.0f;         // pixels per world unit
  float canvasScale = 1.0f;  // pixels per canvas unit (1600 x 900 canvas)
  P world(Vec2 p) const {
    return {w * 0.5f + (p.x - center.x) * ppu, h * 0.5f - (p.y - center.y) * ppu};
  }
  P canvas(Vec2 p) const { return {w * 0.5f + p.x * canvasScale, h * 0.5f - p.y * canvasScale}; }
  Vec2 toCanvas(P px) const {
    return {(px.x - w * 0.5f) / canvasScale, (h * 0.5f - px.y) / canvasScale};
  }
  // Local object coordinates (y up, units) to pixels for an object at `pos`,
  // rotated `deg` and scaled.
  Affine objectTransform(Vec2 pos, float deg, Vec2 scale) const;
};

class Camera {
 public:
  // Looks for new "Shake" triggers and advances the shake by `dt` seconds.
  void update(World& world, double dt);
  void reset();
  View view(int w, int h, Vec2 sceneCenter, float sceneHeight) const;
  Vec2 shakeOffset() const { return offset_; }

 private:
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> seen_;  // trigger counts by object
  double shakeLeft_ = 0.0, shakeTime_ = 0.0;
  float strength_ = 0.0f;
  Vec2 offset_{};
};

}  // namespace brawl::fe
