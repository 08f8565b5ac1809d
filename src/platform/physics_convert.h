// Between the game's values and Box2D's, for the physics wrapper's own files:
// vectors, angles and body kinds converted, every number bounded on its way
// in, a collider's shape as Box2D is given it, and the body and collider a
// fixture stands for.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>

#include "platform/bounds.h"
#include "platform/physics.h"
#include "platform/types.h"

namespace brawl::box2d {

inline constexpr int kLayerCount = 32;
inline constexpr float kDegToRad = b2_pi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / b2_pi;
// Box2D cannot compute mass for a degenerate polygon or circle.
inline constexpr float kMinExtent = 0.005f;

// Box2D asserts on a non-finite value and overflows on the squares of huge
// ones, seconds later and far from the cause. Whatever a behaviour computes
// reaches it within these bounds: NaN as 0, the rest clamped.
inline float bounded(float v, float limit) { return v == v ? std::clamp(v, -limit, limit) : 0.0f; }
inline constexpr float kMaxCoordinate = static_cast<float>(bounds::kMaxMagnitude);
inline constexpr float kMaxRate = 1e9f;  // velocities, forces, impulses
inline b2Vec2 toB2(Vec2 v) { return {bounded(v.x, kMaxCoordinate), bounded(v.y, kMaxCoordinate)}; }
inline b2Vec2 rateToB2(Vec2 v) { return {bounded(v.x, kMaxRate), bounded(v.y, kMaxRate)}; }
inline float angleToB2(float degrees) { return bounded(degrees, 1e7f) * kDegToRad; }
// A half width or radius Box2D can give mass to.
inline float extent(float v) { return std::max(bounded(v, kMaxCoordinate), kMinExtent); }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline b2BodyType toB2(BodyKind k) {
  switch (k) {
    case BodyKind::Static:
      return b2_staticBody;
    case BodyKind::Kinematic:
      return b2_kinematicBody;
    case BodyKind::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

inline BodyKind fromB2(b2BodyType t) {
  switch (t) {
    case b2_staticBody:
      return BodyKind::Static;
    case b2_kinematicBody:
      return BodyKind::Kinematic;
    case b2_dynamicBody:
      break;
  }
  return BodyKind::Dynamic;
}

inline bool validLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

// Box2D's user-data accessors are non-const, hence the non-const fixtures below.
inline BodyId bodyIdOf(b2Fixture* f) {
  return static_cast<BodyId>(f->GetBody()->GetUserData().pointer);
}
inline int colliderIndexOf(b2Fixture* f) { return static_cast<int>(f->GetUserData().pointer); }

// The whole segment from `from` to `to`, as a ray cast is given it.
inline b2RayCastInput segmentInput(Vec2 from, Vec2 to) {
  b2RayCastInput input;
  input.p1 = toB2(from);
  input.p2 = toB2(to);
  input.maxFraction = 1.0f;
  return input;
}

// A collider's shape as Box2D is given it.
struct Shape {
  b2PolygonShape box;
  b2CircleShape circle;
  bool isCircle = false;
  const b2Shape& get() const {
    return isCircle ? static_cast<const b2Shape&>(circle) : static_cast<const b2Shape&>(box);
  }
};

inline Shape shapeOf(const ColliderDef& d) {
  Shape s;
  if (d.shape == ColliderDef::Shape::Circle) {
    s.isCircle = true;
    s.circle.m_radius = extent(d.radius);
    s.circle.m_p = toB2(d.offset);
  } else {
    s.box.SetAsBox(extent(d.size.x * 0.5f), extent(d.size.y * 0.5f), toB2(d.offset), 0.0f);
  }
  return s;
}

}  // namespace brawl::box2d
