// Straight flight of a shot moved by hand, one frame at a time. A fast shot
// would step over a thin wall or a fighter between two physics steps, so it
// stops at the first thing on its line, where its collider meets it; the
// contact that follows ends it.
#pragma once

#include <cstdint>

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
// Moves the shot by `step`, stopping at the first collider on its way whose
// layer is in `stopMask`.
void flyStraight(World& w, GameObject& shot, Vec2 step, std::uint32_t stopMask);

}  // namespace brawl::common
