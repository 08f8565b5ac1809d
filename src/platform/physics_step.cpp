// One step of the world: the proxies moved since the last one paired, the
// apart colliders' touches, Box2D's step, and a body resting on flat ground
// left with a vertical velocity of exactly zero; the trigger contacts that
// began, collected for the world to deliver; gravity.
#include <box2d/box2d.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_convert.h"
#include "platform/physics_world.h"

namespace brawl {

using namespace box2d;

namespace {

// The solver leaves residues of about 1e-9..1e-6 m/s on a body supported from
// below (mostly in the steps after it lands). Anything under this is snapped to
// zero; one step of gravity is far larger, so real falls and jumps keep their
// true velocity.
constexpr float kRestingSpeed = 1e-3f;
// A support counts as flat ground when its contact normal is within about
// 5.7 degrees of straight up.
constexpr float kFlatNormalY = 0.995f;

}  // namespace

Vec2 Physics::gravity() const { return fromB2(impl_->world.GetGravity()); }

void Physics::setGravity(Vec2 g) {
  impl_->world.SetGravity(toB2(g));
  impl_->wakeDynamicBodies();  // sleeping bodies would otherwise ignore the change
}

void Physics::step(float dt) {
  Impl& m = *impl_;
  m.pairMovedProxies();
  // The apart colliders' contacts report first, the world's own after them.
  m.touchApart();
  m.stepSeconds = dt;
  m.stepMovesFixed();
  m.world.Step(dt, kVelocityIterations, kPositionIterations);
  m.snapRestingVelocities();
}

std::vector<TriggerContact> Physics::takeBeganTriggers() {
  std::vector<TriggerContact> out;
  out.reserve(impl_->began.size());
  for (const Impl::Began& c : impl_->began) {
    out.push_back({owner(c.trigger), owner(c.other), c.triggerCollider, c.otherCollider});
  }
  impl_->began.clear();
  return out;
}

void Physics::Impl::BeginContact(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  if (!a->IsSensor() && !b->IsSensor()) return;
  if (!a->IsSensor()) std::swap(a, b);  // a is now a trigger
  began.push_back({bodyIdOf(a), bodyIdOf(b), colliderIndexOf(a), colliderIndexOf(b)});
}

// Changes between steps (teleports, refilters, kind switches) only touch
// broad-phase proxies; Box2D would pair them at the end of the next step and
// report their contacts one step late. Pairing them first keeps every change
// visible in the very next step. The manager belongs to our own non-const
// world, so dropping the const is sound.
void Physics::Impl::pairMovedProxies() {
  const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
}

bool Physics::Impl::restsOnFlatSupport(b2Body* body) const {
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
    if (c->GetManifold()->pointCount == 0) continue;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    // The manifold normal points from A to B; we want it from the support to the body.
    const float up = c->GetFixtureB()->GetBody() == body ? wm.normal.y : -wm.normal.y;
    if (up < kFlatNormalY) continue;
    const float supportVy = e->other->GetLinearVelocityFromWorldPoint(wm.points[0]).y;
    if (std::fabs(supportVy) < kRestingSpeed) return true;
  }
  return false;
}

// A body standing or running on flat ground must report a vertical velocity
// of exactly zero: the solver's residue is removed here.
void Physics::Impl::snapRestingVelocities() {
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() != b2_dynamicBody || !b->IsEnabled() || !b->IsAwake()) continue;
    const b2Vec2 v = b->GetLinearVelocity();
    if (v.y == 0.0f || std::fabs(v.y) >= kRestingSpeed) continue;
    if (restsOnFlatSupport(b)) b->SetLinearVelocity({v.x, 0.0f});
  }
}

void Physics::Impl::wakeDynamicBodies() {
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
  }
}

}  // namespace brawl
