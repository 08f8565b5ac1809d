/*
 * Moves a point by a signed distance: forward stops at the target, negative retreats.
 */
#include "enemy/slots.h"

namespace brawl::enemy {

Vec2 stepToward(Vec2 c, Vec2 p, float d) {
  const Vec2 to = p - c;
  const float len = to.length();
  if (d == 0.0f || len == 0.0f) return c;
  if (d > 0.0f && len <= d) return p;
  return c + to * (d / len);
}

}  // namespace brawl::enemy
