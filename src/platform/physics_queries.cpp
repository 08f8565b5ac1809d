// Queries by layer: line casts (the nearest collider, or the first that a
// caller's test stops at, nearest first), whether a segment hits anything,
// the riders on a body, the colliders a circle overlaps and the box around an
// arena's fixed geometry. Each reads its layers' packed boxes
// (physics_world.h) and the apart colliders after them.
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_convert.h"
#include "platform/physics_world.h"

namespace brawl {

using namespace box2d;

namespace {

// A contact carries a rider when its normal is within about 45 degrees of up.
constexpr float kRiderNormalY = 0.7f;

}  // namespace

// Straight through the broad phase along the segment, so that a collider off
// the mask is passed over before its shape is tested: a shot's line through a
// crowd of other shots costs a look at each of them, no more. The apart
// colliders are walked after the world's, clipped where the world's walk
// ended. `onHit(body, collider, out, input)` sees each collider the segment
// crosses and returns the fraction to clip the walk at (0 ends it).
template <class OnHit>
void Physics::Impl::castSegment(Vec2 from, Vec2 to, std::uint32_t mask, OnHit&& onHit) const {
  float clip = 1.0f;
  bool done = false;
  auto hit = [&](BodyId id, int index, const b2RayCastOutput& out, const b2RayCastInput& in) {
    const float value = onHit(id, index, out, in);
    if (value == 0.0f) done = true;
    if (value > 0.0f) clip = value;
    return value;
  };
  struct Query {
    const Impl* impl;
    const b2BroadPhase* broadPhase;
    std::uint32_t mask;
    decltype(hit)& onHit;
    float RayCastCallback(const b2RayCastInput& input, std::int32_t proxyId) {
      auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
      b2Fixture* f = proxy->fixture;
      if (!impl->queryAccepts(f, mask)) return input.maxFraction;  // ignore, keep going
      b2RayCastOutput out;
      if (!f->RayCast(&out, input, proxy->childIndex)) return input.maxFraction;
      return onHit(bodyIdOf(f), colliderIndexOf(f), out, input);
    }
  } q{this, &world.GetContactManager().m_broadPhase, mask, hit};
  b2RayCastInput input = segmentInput(from, to);
  q.broadPhase->RayCast(&q, input);
  if (done) return;
  input.maxFraction = clip;
  forEachApart(mask, [&](BodyId id, const Body& b, const Collider& c, int index) {
    b2RayCastOutput out;
    if (!c.shape.get().RayCast(&out, input, b.body->GetTransform(), 0)) return true;
    const float value = hit(id, index, out, input);
    if (value > 0.0f) input.maxFraction = value;
    return value != 0.0f;
  });
}

std::vector<BodyId> Physics::ridersOn(BodyId support) const {
  std::vector<BodyId> out;
  const Impl::Body* b = impl_->find(support);
  if (!b) return out;
  for (b2ContactEdge* e = b->body->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
    if (e->other->GetType() != b2_dynamicBody || c->GetManifold()->pointCount == 0) continue;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    // The manifold normal points from A to B; we want it from the support to the rider.
    const float up = c->GetFixtureA()->GetBody() == b->body ? wm.normal.y : -wm.normal.y;
    if (up < kRiderNormalY) continue;
    const BodyId rider = static_cast<BodyId>(e->other->GetUserData().pointer);
    if (std::find(out.begin(), out.end(), rider) == out.end()) out.push_back(rider);
  }
  std::sort(out.begin(), out.end(),
            [&](BodyId x, BodyId y) { return impl_->find(x)->serial < impl_->find(y)->serial; });
  return out;
}

std::optional<RayHit> Physics::lineCast(Vec2 from, Vec2 to, std::uint32_t layerMask) const {
  if (from == to) return std::nullopt;  // Box2D rejects zero-length rays
  // Off the layers kept apart: the nearest crossing among the colliders on the
  // mask's layers. A collider's fraction does not depend on where the walk had
  // clipped the segment, so this is what the walk through the broad phase
  // finds, unless two colliders are met at the very same fraction: which of
  // them the walk keeps depends on its order, so then it is asked.
  if ((layerMask & impl_->apartLayers) == 0) {
    b2RayCastInput input = segmentInput(from, to);
    const Impl::Body* nearest = nullptr;
    b2Fixture* nearestFixture = nullptr;
    b2RayCastOutput best{};
    bool tie = false;
    impl_->forEachOnLayers(impl_->byLayer, layerMask, Impl::boxAround(input.p1, input.p2),
                           [&](const Impl::Body& b, b2Fixture* f) {
                             b2RayCastOutput out;
                             if (!f->RayCast(&out, input, 0)) return true;
                             if (nearest && out.fraction == best.fraction) tie = true;
                             if (!nearest || out.fraction < best.fraction) {
                               nearest = &b;
                               nearestFixture = f;
                               best = out;
                               tie = false;
                             }
                             return true;
                           });
    if (!nearest) return std::nullopt;
    if (!tie) {
      const b2Vec2 point = (1.0f - best.fraction) * input.p1 + best.fraction * input.p2;
      return RayHit{nearest->owner, colliderIndexOf(nearestFixture), fromB2(point),
                    fromB2(best.normal), best.fraction};
    }
  }
  std::optional<RayHit> hit;
  impl_->castSegment(
      from, to, layerMask,
      [&](BodyId id, int index, const b2RayCastOutput& out, const b2RayCastInput& input) {
        const b2Vec2 point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
        hit =
            RayHit{impl_->find(id)->owner, index, fromB2(point), fromB2(out.normal), out.fraction};
        return out.fraction;  // clip: only nearer hits follow
      });
  return hit;
}

std::optional<RayHit> Physics::lineCast(Vec2 from, Vec2 to, std::uint32_t layerMask,
                                        const std::function<bool(const RayHit&)>& stops) const {
  if (from == to) return std::nullopt;
  using Crossing = Impl::Crossing;
  // The list is taken while `stops` runs, so that it may ask again.
  std::vector<Crossing> crossings = std::move(impl_->crossings);
  crossings.clear();
  const b2RayCastInput input = segmentInput(from, to);
  auto add = [&](const Impl::Body& b, int index, const b2RayCastOutput& out) {
    const b2Vec2 point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
    crossings.push_back(
        {b.serial, RayHit{b.owner, index, fromB2(point), fromB2(out.normal), out.fraction}});
  };
  impl_->forEachOnLayers(impl_->byLayer, layerMask, Impl::boxAround(input.p1, input.p2),
                         [&](const Impl::Body& b, b2Fixture* f) {
                           b2RayCastOutput out;
                           if (f->RayCast(&out, input, 0)) add(b, colliderIndexOf(f), out);
                           return true;
                         });
  impl_->forEachApart(layerMask,
                      [&](BodyId, const Impl::Body& b, const Impl::Collider& c, int index) {
                        b2RayCastOutput out;
                        if (c.shape.get().RayCast(&out, input, b.body->GetTransform(), 0))
                          add(b, index, out);
                        return true;
                      });
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) {
    if (x.hit.fraction != y.hit.fraction) return x.hit.fraction < y.hit.fraction;
    if (x.serial != y.serial) return x.serial < y.serial;
    return x.hit.collider < y.hit.collider;
  });
  std::optional<RayHit> found;
  for (const Crossing& c : crossings)
    if (stops(c.hit)) {
      found = c.hit;
      break;
    }
  impl_->crossings = std::move(crossings);
  return found;
}

// Until its first hit it walks as lineCast does, so it answers alike; off the
// layers kept apart any crossing answers it, whichever collider comes first.
bool Physics::lineHits(Vec2 from, Vec2 to, std::uint32_t layerMask) const {
  if (from == to) return false;
  bool hit = false;
  if ((layerMask & impl_->apartLayers) == 0) {
    b2RayCastInput input = segmentInput(from, to);
    impl_->forEachOnLayers(impl_->byLayer, layerMask, Impl::boxAround(input.p1, input.p2),
                           [&](const Impl::Body&, b2Fixture* f) {
                             b2RayCastOutput out;
                             hit = f->RayCast(&out, input, 0);
                             return !hit;
                           });
    return hit;
  }
  impl_->castSegment(from, to, layerMask,
                     [&](BodyId, int, const b2RayCastOutput&, const b2RayCastInput&) {
                       hit = true;
                       return 0.0f;  // done
                     });
  return hit;
}

std::optional<Rect> Physics::staticBounds(std::uint32_t layerMask) const {
  std::optional<Rect> out;
  for (const Impl::Body& b : impl_->bodies) {
    if (!b.body || b.body->GetType() != b2_staticBody || !b.body->IsEnabled()) continue;
    if ((layerMask & layerBit(b.layer)) == 0) continue;
    for (const Impl::Collider& c : b.colliders) {
      if (!c.def.enabled || c.def.trigger) continue;
      const b2Shape* shape = c.fixture->GetShape();
      b2AABB box;
      shape->ComputeAABB(&box, b.body->GetTransform(), 0);
      // A polygon's box includes Box2D's skin around it; the collider's own does not.
      const float skin = shape->GetType() == b2Shape::e_polygon ? shape->m_radius : 0.0f;
      const Vec2 lo = fromB2(box.lowerBound) + Vec2{skin, skin};
      const Vec2 hi = fromB2(box.upperBound) - Vec2{skin, skin};
      if (!out) {
        out = Rect{lo, hi};
        continue;
      }
      out->min = {std::min(out->min.x, lo.x), std::min(out->min.y, lo.y)};
      out->max = {std::max(out->max.x, hi.x), std::max(out->max.y, hi.y)};
    }
  }
  return out;
}

std::vector<ObjectRef> Physics::overlapCircle(Vec2 centre, float radius,
                                              std::uint32_t layerMask) const {
  if (!(radius >= 0.0f)) return {};
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform xf;
  xf.Set(toB2(centre), 0.0f);
  std::vector<BodyId> ids;
  auto add = [&](BodyId id, const b2Shape& shape, const b2Transform& at) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    if (b2TestOverlap(&circle, 0, &shape, 0, xf, at)) ids.push_back(id);
  };
  b2AABB box;
  box.lowerBound = toB2(centre - Vec2{radius, radius});
  box.upperBound = toB2(centre + Vec2{radius, radius});
  // Sorted below, so the order they are met in does not matter.
  impl_->forEachOnLayers(impl_->byLayer, layerMask, box, [&](const Impl::Body& b, b2Fixture* f) {
    add(bodyIdOf(f), *f->GetShape(), b.body->GetTransform());
    return true;
  });
  impl_->forEachApart(layerMask, [&](BodyId id, const Impl::Body& b, const Impl::Collider& c, int) {
    add(id, c.shape.get(), b.body->GetTransform());
    return true;
  });
  std::sort(ids.begin(), ids.end(),
            [this](BodyId a, BodyId b) { return impl_->find(a)->serial < impl_->find(b)->serial; });
  std::vector<ObjectRef> out;
  out.reserve(ids.size());
  for (BodyId id : ids) out.push_back(impl_->find(id)->owner);
  return out;
}

}  // namespace brawl
