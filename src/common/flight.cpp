#include "common/flight.h"

#include <cmath>

#include "platform/physics.h"
#include "platform/world.h"

namespace brawl::common {

namespace {
constexpr int kLayers = 32;
constexpr float kDegToRad = 0.017453292f;
}  // namespace

std::uint32_t layersMeeting(World& w, int layer) {
  std::uint32_t mask = 0;
  for (int other = 0; other < kLayers; ++other)
    if (w.physics().layersCollide(layer, other)) mask |= layerBit(other);
  return mask;
}

Vec2 heading(float degrees) {
  const float a = degrees * kDegToRad;
  return {std::cos(a), std::sin(a)};
}

bool isObstacle(std::string_view tag) { return tag == "Wall" || tag == "Platform"; }

void StraightFlight::fly(World& w, GameObject& shot, Vec2 step, std::uint32_t mask,
                         const std::function<bool(std::string_view tag)>& endsOn) {
  // Within this of the point it stopped at, what stopped it still touches it.
  constexpr float kTouching = 0.01f;
  const Vec2 from = shot.position();
  if (const GameObject* at = w.get(stoppedAt_); at && endsOn(at->tag()))
    for (ObjectRef touching : w.physics().overlapCircle(from, kTouching, layerBit(at->layer())))
      if (touching == stoppedAt_) {
        // Held for a whole physics step without its contact beginning: the two
        // touched already, when it would not have ended there (a fighter not
        // yet released), and no contact will begin now. It flies on through,
        // but never through a wall.
        if (isObstacle(at->tag()) || w.time().time - stoppedTime_ < GameTime::kFixedDelta) return;
        passed_ = stoppedAt_;
      }
  stoppedAt_ = {};
  Vec2 to = from + step;
  const auto hit = w.physics().lineCast(from, to, mask, [&](const RayHit& h) {
    const GameObject* o = w.get(h.object);
    return o && h.object != passed_ && endsOn(o->tag());
  });
  if (hit) {
    to = hit->point;
    stoppedAt_ = hit->object;
    stoppedTime_ = w.time().time;
  }
  shot.setPosition(to);
}

}  // namespace brawl::common
