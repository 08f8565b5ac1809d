// Straight flight of a shot moved by hand, one frame at a time. A fast shot
// would step over a thin wall or a fighter between two physics steps, so it
// stops on its line where it meets the first thing that ends it, and stays
// there while that still ends it and still touches it: the contact of the next
// physics step ends it (a frame may pass without a step, and a line cast from a
// face may not see the face). What it only passes by (a partner, a fighter out
// of the fight) it flies through, and so does it through a fighter whose
// contact with it began before that fighter could end it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/types.h"

namespace brawl {
class GameObject;
class World;
}  // namespace brawl

namespace brawl::common {

// The layers that a collider on `layer` meets, as a mask.
std::uint32_t layersMeeting(World& w, int layer);
// The unit vector of a rotation in degrees about z.
Vec2 heading(float degrees);
// Whether a shot ends on the object tagged so: the obstacles that stop every
// shot, "Wall" and "Platform".
bool isObstacle(std::string_view tag);

class StraightFlight {
 public:
  // Moves the shot by `step`, stopping at the first collider on its way, on a
  // layer in `mask`, whose object's tag `endsOn` accepts.
  void fly(World& w, GameObject& shot, Vec2 step, std::uint32_t mask,
           const std::function<bool(std::string_view tag)>& endsOn);

 private:
  ObjectRef stoppedAt_;     // what the last step stopped at,
  double stoppedTime_ = 0;  // and when
  ObjectRef passed_;        // a fighter it was held at for a step in vain
};

}  // namespace brawl::common
