// Bodies and their colliders: made and destroyed under reusable ids, their
// fixtures built and rebuilt, switched on and off, moved between layers and
// kinds, and their motion read and set, every value bounded on its way in.
#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_convert.h"
#include "platform/physics_world.h"

namespace brawl {

using namespace box2d;

Physics::Impl::Impl(Vec2 gravity) : world(toB2(gravity)) {
  matrix.fill(kAllLayers);
  world.SetContactFilter(this);
  world.SetContactListener(this);
}

void Physics::Impl::createFixture(Body& body, int index) {
  Collider& c = body.colliders[static_cast<std::size_t>(index)];
  const ColliderDef& d = c.def;
  c.made = nextMade++;
  c.shape = shapeOf(d);
  if (keptApart(body, d)) {
    c.apart = true;
    ++body.apartCount;
    weigh(body);
    return;
  }
  b2FixtureDef fd;
  fd.shape = &c.shape.get();
  fd.density = std::max(bounded(d.density, kMaxCoordinate), 0.0f);
  fd.friction = std::max(bounded(d.friction, kMaxCoordinate), 0.0f);
  fd.restitution = std::max(bounded(d.restitution, kMaxCoordinate), 0.0f);
  fd.isSensor = d.trigger;
  fd.userData.pointer = static_cast<std::uintptr_t>(index);
  c.fixture = body.body->CreateFixture(&fd);
  fixturesChanged(body);
  if (body.apartCount > 0) weigh(body);
}

// The fixture goes, with its contacts (an apart one's touches; the apart
// colliders that touched a world one see that it was rebuilt).
void Physics::Impl::destroyFixture(Body& body, int index) {
  Collider& c = body.colliders[static_cast<std::size_t>(index)];
  if (c.apart) {
    c.touches.clear();
    c.apart = false;
    --body.apartCount;
    weigh(body);
    return;
  }
  if (!c.fixture) return;
  body.body->DestroyFixture(c.fixture);
  c.fixture = nullptr;
  fixturesChanged(body);
  if (body.apartCount > 0) weigh(body);
}

// Box2D skips contacts where neither body is awake and moving, so a sleeping
// body would keep resting on ground that was moved, refiltered or rebuilt.
void Physics::Impl::wakeWithNeighbours(Body& body) {
  b2Body* b = body.body;
  if (b->GetType() != b2_staticBody) b->SetAwake(true);
  for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
    if (e->other->GetType() != b2_staticBody) e->other->SetAwake(true);
  }
}

// Re-run the filter on the body's contacts after a layer or collider change
// (the apart ones are filtered afresh at every step).
void Physics::Impl::refilter(Body& body) {
  wakeWithNeighbours(body);
  for (Collider& c : body.colliders)
    if (c.fixture) c.fixture->Refilter();
}

Physics::Physics(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
Physics::~Physics() = default;

BodyId Physics::createBody(ObjectRef owner, const BodyDef& def, Vec2 position, float rotationDeg,
                           int layer) {
  BodyId id;
  if (!impl_->freeIds.empty()) {
    id = impl_->freeIds.front();
    impl_->freeIds.pop_front();
  } else {
    impl_->bodies.emplace_back();
    id = static_cast<BodyId>(impl_->bodies.size());
  }
  b2BodyDef bd;
  bd.type = toB2(def.kind);
  bd.position = toB2(position);
  bd.angle = angleToB2(rotationDeg);
  bd.gravityScale = bounded(def.gravityScale, kMaxCoordinate);
  bd.fixedRotation = def.fixedRotation;
  bd.linearDamping = bounded(def.linearDamping, kMaxCoordinate);
  bd.bullet = def.bullet;
  bd.userData.pointer = id;

  Impl::Body& body = impl_->bodies[id - 1];
  body.clear();
  body.body = impl_->world.CreateBody(&bd);
  body.owner = owner;
  body.layer = validLayer(layer) ? layer : 0;
  body.serial = impl_->nextSerial++;
  body.epoch = impl_->nextEpoch++;
  impl_->list(id, body);
  impl_->fixedChanged(body);
  return id;
}

void Physics::destroyBody(BodyId id) {
  Impl::Body* body = impl_->find(id);
  if (!body) return;
  // Contacts that began this step must not outlive either of their bodies.
  std::erase_if(impl_->began,
                [id](const Impl::Began& c) { return c.trigger == id || c.other == id; });
  impl_->fixedChanged(*body);
  impl_->unlist(id, *body);
  impl_->world.DestroyBody(body->body);
  body->clear();
  impl_->freeIds.push_back(id);
}

bool Physics::exists(BodyId id) const { return impl_->find(id) != nullptr; }

ObjectRef Physics::owner(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? b->owner : ObjectRef{};
}

int Physics::addCollider(BodyId id, const ColliderDef& def) {
  Impl::Body* body = impl_->find(id);
  if (!body) return -1;
  const int index = static_cast<int>(body->colliders.size());
  body->colliders.push_back({def, nullptr});
  impl_->createFixture(*body, index);
  impl_->collidersChanged(*body);
  return index;
}

int Physics::colliderCount(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? static_cast<int>(b->colliders.size()) : 0;
}

// A disabled collider keeps its fixture (and its share of the body's mass); the
// contact filter rejects it and the queries skip it.
void Physics::setColliderEnabled(BodyId id, int collider, bool enabled) {
  Impl::Collider* c = impl_->findCollider(id, collider);
  if (!c || c->def.enabled == enabled) return;
  c->def.enabled = enabled;
  impl_->collidersChanged(*impl_->find(id));
  impl_->refilter(*impl_->find(id));
}

bool Physics::colliderEnabled(BodyId id, int collider) const {
  const Impl::Collider* c = impl_->findCollider(id, collider);
  return c && c->def.enabled;
}

// Box2D keeps an existing contact touching across a sensor switch without a new
// begin, so the fixture is rebuilt: its contacts start afresh and a collider
// that turns into a trigger reports what it already overlaps.
void Physics::setColliderTrigger(BodyId id, int collider, bool trigger) {
  Impl::Collider* c = impl_->findCollider(id, collider);
  if (!c || c->def.trigger == trigger) return;
  Impl::Body& body = *impl_->find(id);
  c->def.trigger = trigger;
  impl_->collidersChanged(body);
  impl_->wakeWithNeighbours(body);
  impl_->destroyFixture(body, collider);
  impl_->createFixture(body, collider);
}

bool Physics::colliderTrigger(BodyId id, int collider) const {
  const Impl::Collider* c = impl_->findCollider(id, collider);
  return c && c->def.trigger;
}

void Physics::setLayer(BodyId id, int layer) {
  Impl::Body* body = impl_->find(id);
  if (!body || !validLayer(layer) || body->layer == layer) return;
  ++impl_->fixedVersion;
  impl_->unlist(id, *body);
  body->layer = layer;
  impl_->list(id, *body);
  impl_->place(*body);
  impl_->refilter(*body);
}

int Physics::layer(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? b->layer : 0;
}

void Physics::setBodyEnabled(BodyId id, bool enabled) {
  Impl::Body* b = impl_->find(id);
  if (!b || b->body->IsEnabled() == enabled) return;
  impl_->fixedChanged(*b);
  impl_->fixturesChanged(*b);
  // Box2D drops a disabled body's proxies and contacts and makes them anew.
  impl_->forgetTouches(*b);
  b->body->SetEnabled(enabled);
}

std::vector<BodyState> Physics::bodyStates() const {
  std::vector<const Impl::Body*> live;
  for (const Impl::Body& b : impl_->bodies)
    if (b.body) live.push_back(&b);
  std::sort(live.begin(), live.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  std::vector<BodyState> out;
  out.reserve(live.size());
  for (const Impl::Body* b : live) {
    const b2Body& body = *b->body;
    BodyState s;
    s.def = {.kind = fromB2(body.GetType()),
             .gravityScale = body.GetGravityScale(),
             .fixedRotation = body.IsFixedRotation(),
             .linearDamping = body.GetLinearDamping(),
             .bullet = body.IsBullet()};
    s.position = fromB2(body.GetPosition());
    s.rotationDeg = body.GetAngle() * kRadToDeg;
    s.velocity = fromB2(body.GetLinearVelocity());
    s.angularVelocityDeg = body.GetAngularVelocity() * kRadToDeg;
    s.enabled = body.IsEnabled();
    s.awake = body.IsAwake();
    s.layer = b->layer;
    for (const Impl::Collider& c : b->colliders) s.colliders.push_back(c.def);
    out.push_back(std::move(s));
  }
  return out;
}

BodyKind Physics::kind(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? fromB2(b->body->GetType()) : BodyKind::Static;
}

void Physics::setKind(BodyId id, BodyKind kind) {
  Impl::Body* b = impl_->find(id);
  if (!b || b->body->GetType() == toB2(kind)) return;
  ++impl_->fixedVersion;
  impl_->unlist(id, *b);
  b->body->SetType(toB2(kind));
  impl_->list(id, *b);
  // Box2D drops the body's contacts and makes them anew.
  impl_->forgetTouches(*b);
  if (b->apartCount > 0) impl_->weigh(*b);
}

void Physics::setTransform(BodyId id, Vec2 position, float rotationDeg) {
  Impl::Body* b = impl_->find(id);
  if (!b) return;
  impl_->fixedChanged(*b);
  b->body->SetTransform(toB2(position), angleToB2(rotationDeg));
  impl_->wakeWithNeighbours(*b);  // nothing may hang in the air after a teleport
}

Vec2 Physics::position(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? fromB2(b->body->GetPosition()) : Vec2{};
}

float Physics::rotation(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? b->body->GetAngle() * kRadToDeg : 0.0f;
}

Vec2 Physics::velocity(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? fromB2(b->body->GetLinearVelocity()) : Vec2{};
}

void Physics::setVelocity(BodyId id, Vec2 v) {
  if (Impl::Body* b = impl_->find(id)) b->body->SetLinearVelocity(rateToB2(v));
}

float Physics::angularVelocity(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? b->body->GetAngularVelocity() * kRadToDeg : 0.0f;
}

void Physics::setAngularVelocity(BodyId id, float degPerSec) {
  if (Impl::Body* b = impl_->find(id))
    b->body->SetAngularVelocity(bounded(degPerSec, kMaxRate) * kDegToRad);
}

float Physics::mass(BodyId id) const {
  const Impl::Body* b = impl_->find(id);
  return b ? b->body->GetMass() : 0.0f;
}

void Physics::addForce(BodyId id, Vec2 force, ForceMode mode) {
  Impl::Body* b = impl_->find(id);
  if (!b) return;
  // Box2D clears accumulated forces after each step, so a force lasts one step.
  if (mode == ForceMode::Impulse) {
    b->body->ApplyLinearImpulseToCenter(rateToB2(force), true);
  } else {
    b->body->ApplyForceToCenter(rateToB2(force), true);
  }
}

void Physics::setGravityScale(BodyId id, float scale) {
  Impl::Body* b = impl_->find(id);
  if (!b) return;
  b->body->SetGravityScale(bounded(scale, kMaxCoordinate));
  if (b->body->GetType() == b2_dynamicBody) b->body->SetAwake(true);
}

}  // namespace brawl
