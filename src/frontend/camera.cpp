/*
 * Turns "Shake" triggers into a short, fading offset and builds the View that maps world and
 * canvas to pixels. update() compares animators' trigger counts with those last seen and moves
 * offset_; view() adds it to the scene centre, so it should follow update() in a frame.
 */
#include "frontend/camera.h"

#include <algorithm>
#include <cmath>

#include "frontend/access.h"
#include "platform/world.h"

namespace brawl::fe {

Affine View::objectTransform(Vec2 pos, float deg, Vec2 scale) const {
  P o = world(pos);
  // Local y up becomes pixel y down: flip once here.
  Affine base{ppu, 0, 0, -ppu, o.x, o.y};
  return base * Affine::rotate(deg * 3.14159265f / 180.0f) * Affine::scaling(scale.x, scale.y);
}

// Forgotten counts start from 0 again, so an object already triggered shakes at the next update().
void Camera::reset() {
  seen_.clear();
  shakeLeft_ = 0;
  offset_ = {};
}

void Camera::update(World& world, double dt) {
  for (auto* o : world.objects()) {
    const Animator* a = o->animator();
    if (!a) continue;
    int count = a->triggerCount("Shake");
    auto key = std::make_pair(o->ref().index, o->ref().generation);
    auto it = seen_.find(key);
    int before = it == seen_.end() ? 0 : it->second;
    if (count > before) {
      // Several shakes close together add up a little, but stay readable.
      strength_ = std::min(0.55f, (shakeLeft_ > 0 ? strength_ : 0.0f) * 0.5f + 0.28f);
      shakeLeft_ = 0.28;
    }
    if (count > 0) seen_[key] = count;
  }
  shakeTime_ += dt;
  // Placed after the loop so that counts stay current and old triggers are not replayed when the
  // setting is turned off.
  if (accessibility().reduceMotion) shakeLeft_ = 0;  // the player asked for a still camera
  if (shakeLeft_ > 0) {
    shakeLeft_ = std::max(0.0, shakeLeft_ - dt);
    float k = static_cast<float>(shakeLeft_ / 0.28) * strength_;
    auto t = static_cast<float>(shakeTime_);
    offset_ = {k * std::sin(t * 71.0f) * std::cos(t * 23.0f), k * std::cos(t * 59.0f) * 0.8f};
  } else {
    offset_ = {};
  }
}

View Camera::view(int w, int h, Vec2 sceneCenter, float sceneHeight) const {
  View v;
  v.w = w;
  v.h = h;
  v.ppu = h / std::max(1.0f, sceneHeight);
  v.center = sceneCenter + offset_;
  // Width alone sets the scale: 1280 pixels give 0.8.
  v.canvasScale = w / kCanvasW;
  return v;
}

}  // namespace brawl::fe
