// A body carried straight along a path, stopped a skin short of the first
// wall it would enter; each body's last sweep along either axis kept while
// nothing it can meet has changed.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_convert.h"
#include "platform/physics_world.h"

namespace brawl {

using namespace box2d;

// Kinematic bodies with a speed move in each step.
void Physics::Impl::stepMovesFixed() {
  for (const auto& list : fixedByLayer.ids)
    for (BodyId id : list) {
      const b2Body* k = bodies[id - 1].body;
      if (k->GetType() != b2_kinematicBody || !k->IsAwake() || !k->IsEnabled()) continue;
      const b2Vec2 v = k->GetLinearVelocity();
      if (v.x != 0.0f || v.y != 0.0f || k->GetAngularVelocity() != 0.0f) {
        ++fixedVersion;
        return;
      }
    }
}

namespace {

// A collider's shape as the sweep tests it: `shrink` smaller on every side.
Shape shrunk(const ColliderDef& d, float shrink) {
  Shape s;
  if (d.shape == ColliderDef::Shape::Circle) {
    s.isCircle = true;
    s.circle.m_radius = extent(d.radius - shrink);
    s.circle.m_p = toB2(d.offset);
  } else {
    s.box.SetAsBox(extent(d.size.x * 0.5f - shrink), extent(d.size.y * 0.5f - shrink),
                   toB2(d.offset), 0.0f);
  }
  return s;
}

// The smallest half width of a shape, whatever the direction.
float smallestHalfWidth(const Shape& s) {
  if (s.isCircle) return s.circle.m_radius;
  float least = b2_maxFloat;
  for (int i = 0; i < s.box.m_count; ++i)
    least = std::min(least, std::fabs(b2Dot(s.box.m_normals[i], s.box.m_vertices[i])));
  return least;
}

}  // namespace

Vec2 Physics::sweep(BodyId id, Vec2 from, Vec2 by) const {
  Impl::Body* mover = impl_->find(id);
  const float length = by.length();
  if (!mover) return from + by;
  if (!(length > 0.0f)) return from;
  Impl::Body::SweepMemo& memo = mover->sweeps[by.y == 0.0f ? 0 : 1];
  const float angle = mover->body->GetAngle();
  const std::uint64_t version = impl_->fixedVersion;
  // To the bit: a zero's sign shows in where a body stays.
  if (memo.version == version && sameBits(memo.from.x, from.x) && sameBits(memo.from.y, from.y) &&
      sameBits(memo.by.x, by.x) && sameBits(memo.by.y, by.y) && sameBits(memo.angle, angle))
    return memo.result;
  const Vec2 result = [&]() -> Vec2 {
    std::vector<Shape>& shapes = impl_->sweepShapes;
    shapes.clear();
    float spacing = 0.25f;
    for (const Impl::Collider& c : mover->colliders) {
      if (!c.def.enabled || c.def.trigger) continue;
      shapes.push_back(shrunk(c.def, kSweepSkin));
      spacing = std::min(spacing, 2.0f * smallestHalfWidth(shapes.back()));
    }
    if (shapes.empty()) return from + by;

    // Walls near the path.
    b2AABB box;
    {
      b2Transform a(toB2(from), b2Rot(angle)), b(toB2(from + by), b2Rot(angle));
      bool first = true;
      for (const Shape& s : shapes)
        for (const b2Transform* xf : {&a, &b}) {
          b2AABB sb;
          s.get().ComputeAABB(&sb, *xf, 0);
          if (first)
            box = sb;
          else
            box.Combine(sb);
          first = false;
        }
    }
    // The static and kinematic bodies of the layers it meets (what is kept
    // apart is triggers only). Whether any of them blocks is all that counts,
    // so the order they come in does not matter.
    struct {
      std::vector<b2Fixture*>& walls;
    } query{impl_->sweepWalls};
    query.walls.clear();
    impl_->forEachOnLayers(
        impl_->fixedByLayer,
        impl_->matrix[static_cast<std::size_t>(mover->layer)] & ~impl_->oneWayLayers, box,
        [&](const Impl::Body& b, b2Fixture* f) {
          if (&b != mover && !f->IsSensor() && b.body->GetType() != b2_dynamicBody)
            query.walls.push_back(f);
          return true;
        });
    if (query.walls.empty()) return from + by;

    // Boxes first: a wall whose box is clear of the shape's by more than the
    // distance test's own tolerance cannot overlap it, and most are.
    constexpr float kBoxMargin = 1e-3f;
    std::vector<b2AABB>& wallBoxes = impl_->sweepWallBoxes;
    wallBoxes.clear();
    for (b2Fixture* f : query.walls) {
      b2AABB wb;
      f->GetShape()->ComputeAABB(&wb, f->GetBody()->GetTransform(), 0);
      wb.lowerBound -= b2Vec2(kBoxMargin, kBoxMargin);
      wb.upperBound += b2Vec2(kBoxMargin, kBoxMargin);
      wallBoxes.push_back(wb);
    }
    // Each shape's box about its body's origin: the turn stays the same along
    // the path, so at any point it is this box moved there (within rounding,
    // far inside the walls' margin).
    std::vector<b2AABB>& shapeBoxes = impl_->sweepShapeBoxes;
    shapeBoxes.resize(shapes.size());
    {
      const b2Transform turned(b2Vec2(0.0f, 0.0f), b2Rot(angle));
      for (std::size_t i = 0; i < shapes.size(); ++i)
        shapes[i].get().ComputeAABB(&shapeBoxes[i], turned, 0);
    }
    auto blockedAt = [&](float t) {
      const b2Transform xf(toB2(from + by * t), b2Rot(angle));
      for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        b2AABB sb;
        sb.lowerBound = shapeBoxes[i].lowerBound + xf.p;
        sb.upperBound = shapeBoxes[i].upperBound + xf.p;
        for (std::size_t w = 0; w < query.walls.size(); ++w) {
          if (!b2TestOverlap(sb, wallBoxes[w])) continue;
          b2Fixture* f = query.walls[w];
          if (b2TestOverlap(&s.get(), 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
            return true;
        }
      }
      return false;
    };
    if (blockedAt(0.0f)) return from;
    // Samples closer than the shapes are wide leave no gap a wall could hide in.
    const int samples = static_cast<int>(std::ceil(length / spacing));
    float reached = 0.0f;
    for (int i = 1; i <= samples; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(samples);
      if (!blockedAt(t)) {
        reached = t;
        continue;
      }
      float lo = reached, hi = t;
      for (int k = 0; k < 16; ++k) {
        const float mid = 0.5f * (lo + hi);
        (blockedAt(mid) ? hi : lo) = mid;
      }
      // Stop the skin short, and never behind the start.
      const float back = std::max(lo - kSweepSkin / length, 0.0f);
      return from + by * back;
    }
    return from + by;
  }();
  memo = {version, toB2(from), toB2(by), angle, result};
  return result;
}

}  // namespace brawl
