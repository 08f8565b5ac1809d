// The layers: which of them meet (a 32x32 matrix, since Box2D's own filter
// bits are only 16 wide), which are one-way (jump-through platforms) and which
// are asked to be kept apart; and the contact filter that applies them to the
// world's fixtures.
#include <box2d/box2d.h>

#include <algorithm>
#include <cstddef>

#include "platform/physics.h"
#include "platform/physics_convert.h"
#include "platform/physics_world.h"

namespace brawl {

using namespace box2d;

void Physics::setLayersCollide(int a, int b, bool collide) {
  if (!validLayer(a) || !validLayer(b)) return;
  auto set = [&](int row, int col) {
    auto& bits = impl_->matrix[static_cast<std::size_t>(row)];
    bits = collide ? (bits | layerBit(col)) : (bits & ~layerBit(col));
  };
  set(a, b);
  set(b, a);
  ++impl_->fixedVersion;
  impl_->settleApartLayers();
  for (Impl::Body& body : impl_->bodies) {
    if (body.body && (body.layer == a || body.layer == b)) impl_->refilter(body);
  }
}

void Physics::setLayerApart(int layer, bool apart) {
  if (!validLayer(layer)) return;
  auto& bits = impl_->apartAsked;
  bits = apart ? (bits | layerBit(layer)) : (bits & ~layerBit(layer));
  ++impl_->fixedVersion;
  impl_->settleApartLayers();
}

bool Physics::layerApart(int layer) const {
  return validLayer(layer) && (impl_->apartLayers & layerBit(layer)) != 0;
}

void Physics::setLayerOneWay(int layer, bool oneWay) {
  if (!validLayer(layer)) return;
  auto& bits = impl_->oneWayLayers;
  bits = oneWay ? (bits | layerBit(layer)) : (bits & ~layerBit(layer));
  ++impl_->fixedVersion;
}

bool Physics::layerOneWay(int layer) const {
  return validLayer(layer) && (impl_->oneWayLayers & layerBit(layer)) != 0;
}

bool Physics::layersCollide(int a, int b) const {
  if (!validLayer(a) || !validLayer(b)) return false;
  return (impl_->matrix[static_cast<std::size_t>(a)] & layerBit(b)) != 0;
}

// Box2D's own category bits are only 16 wide, so layer filtering is done here
// against the 32x32 matrix.
bool Physics::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Body* ba = find(bodyIdOf(a));
  const Body* bb = find(bodyIdOf(b));
  if (!ba || !bb) return false;
  if ((matrix[static_cast<std::size_t>(ba->layer)] & layerBit(bb->layer)) == 0) return false;
  return colliderLive(a) && colliderLive(b);
}

// Jump-through platforms: the contact counts only while the visitor's lowest
// point is at or above the platform's top and it is not moving up.
void Physics::Impl::PreSolve(b2Contact* contact, const b2Manifold*) {
  if (oneWayLayers == 0) return;
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  if (a->IsSensor() || b->IsSensor()) return;
  const Body* ba = find(bodyIdOf(a));
  const Body* bb = find(bodyIdOf(b));
  if (!ba || !bb) return;
  bool aOneWay = (oneWayLayers & layerBit(ba->layer)) != 0;
  bool bOneWay = (oneWayLayers & layerBit(bb->layer)) != 0;
  if (aOneWay == bOneWay) return;
  b2Fixture* platform = aOneWay ? a : b;
  b2Fixture* visitor = aOneWay ? b : a;
  constexpr float kTolerance = 0.15f;
  float top = platform->GetAABB(0).upperBound.y;
  float bottom = visitor->GetAABB(0).lowerBound.y;
  b2Vec2 v = visitor->GetBody()->GetLinearVelocity() - platform->GetBody()->GetLinearVelocity();
  // A fast fall can carry the feet deeper than the tolerance in the one step
  // before the contact begins: what counts is where they were a step ago.
  const float fallen = std::max(0.0f, -v.y) * stepSeconds;
  if (bottom < top - kTolerance - fallen || v.y > 1e-3f) contact->SetEnabled(false);
}

}  // namespace brawl
