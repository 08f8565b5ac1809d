// The trigger colliders of the apart layers (shots), kept out of Box2D's broad
// phase: which colliders go apart as the layers change, the mass their
// fixtures would give their bodies, and, at the start of each step, their
// touches with the world's colliders, a new one reported as a contact that
// began, as Box2D's own would begin.
#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_convert.h"
#include "platform/physics_world.h"

namespace brawl {

using namespace box2d;

// A body with apart colliders gets the mass its fixtures would give it, worked
// out by Box2D itself on a copy with every collider as a fixture, made in the
// same order. That is a function of the body's fixed rotation and of each
// collider's shape and density alone, the same for every shot of a kind: it
// is kept by the exact bits of those, and the copy made only for a new kind.
void Physics::Impl::weigh(Body& body) {
  if (body.body->GetType() != b2_dynamicBody) return;
  if (body.apartCount == 0) {
    body.body->ResetMassData();
    return;
  }
  weighOrder.clear();
  for (const Collider& c : body.colliders) weighOrder.push_back(&c);
  std::sort(weighOrder.begin(), weighOrder.end(),
            [](auto* x, auto* y) { return x->made < y->made; });
  const bool fixedRotation = body.body->IsFixedRotation();
  weighKey.clear();
  weighKey.push_back(fixedRotation ? 1u : 0u);
  for (const Collider* c : weighOrder) {
    const auto add = [this](float f) { weighKey.push_back(std::bit_cast<std::uint32_t>(f)); };
    add(std::max(bounded(c->def.density, kMaxCoordinate), 0.0f));
    const b2Shape& shape = c->shape.get();
    weighKey.push_back(static_cast<std::uint32_t>(shape.GetType()));
    add(shape.m_radius);
    if (c->shape.isCircle) {
      add(c->shape.circle.m_p.x);
      add(c->shape.circle.m_p.y);
    } else {
      const b2PolygonShape& box = c->shape.box;
      weighKey.push_back(static_cast<std::uint32_t>(box.m_count));
      for (int i = 0; i < box.m_count; ++i) {
        add(box.m_vertices[i].x);
        add(box.m_vertices[i].y);
      }
    }
  }
  for (const Weighed& w : weighed)
    if (w.key == weighKey) {
      body.body->SetMassData(&w.mass);
      return;
    }
  b2BodyDef bd;
  bd.type = b2_dynamicBody;
  bd.fixedRotation = fixedRotation;
  bd.enabled = false;
  b2Body* copy = scratch.CreateBody(&bd);
  for (const Collider* c : weighOrder) {
    b2FixtureDef fd;
    fd.shape = &c->shape.get();
    fd.density = std::max(bounded(c->def.density, kMaxCoordinate), 0.0f);
    copy->CreateFixture(&fd);
  }
  b2MassData mass;
  copy->GetMassData(&mass);
  scratch.DestroyBody(copy);
  if (weighed.size() < kWeighedKinds) weighed.push_back({weighKey, mass});
  body.body->SetMassData(&mass);
}

// Box2D makes all of a body's contacts anew when it is switched off and on
// or changes kind: the apart colliders forget what they touched, and those
// that touched it see a new epoch.
void Physics::Impl::forgetTouches(Body& body) {
  body.epoch = nextEpoch++;
  for (Collider& c : body.colliders) c.touches.clear();
}

// What the start of Box2D's step does with its contacts, for the apart
// colliders: each one's shape where it stands against the enabled colliders
// of the world on the layers it meets; a touch it did not have in the last
// step is a contact that began. In body slot order, each collider's in the
// order its layers' lists give them.
void Physics::Impl::touchApart() {
  for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
    Body& b = bodies[slot];
    if (!b.body || b.apartCount == 0) continue;
    const BodyId id = static_cast<BodyId>(slot + 1);
    const bool live = b.body->IsEnabled();
    const b2Transform& ourXf = b.body->GetTransform();
    for (std::size_t ci = 0; ci < b.colliders.size(); ++ci) {
      Collider& c = b.colliders[ci];
      if (!c.apart) continue;
      std::vector<Touch>& now = touchesNow;
      now.clear();
      if (live && c.def.enabled) {
        b2AABB box;
        c.shape.get().ComputeAABB(&box, ourXf, 0);
        forEachOnLayers(byLayer, matrix[static_cast<std::size_t>(b.layer)], box,
                        [&](const Body& other, b2Fixture* f) {
                          if (!pairAllowed(b, c, other, f)) return true;
                          // Box2D hands a circle and a polygon over polygon first.
                          const b2Shape* theirs = f->GetShape();
                          const bool oursFirst =
                              c.shape.isCircle ? false : theirs->GetType() == b2Shape::e_circle;
                          const b2Transform& theirXf = other.body->GetTransform();
                          const bool touching =
                              oursFirst
                                  ? b2TestOverlap(&c.shape.get(), 0, theirs, 0, ourXf, theirXf)
                                  : b2TestOverlap(theirs, 0, &c.shape.get(), 0, theirXf, ourXf);
                          if (!touching) return true;
                          const BodyId otherId = bodyIdOf(f);
                          const int index = colliderIndexOf(f);
                          const Touch t{otherId, index, other.epoch,
                                        other.colliders[static_cast<std::size_t>(index)].made};
                          now.push_back(t);
                          if (std::find(c.touches.begin(), c.touches.end(), t) == c.touches.end())
                            began.push_back({id, otherId, static_cast<int>(ci), index});
                          return true;
                        });
      }
      c.touches.swap(now);
    }
  }
}

// Puts each collider of the body where it now belongs, apart or in the world.
void Physics::Impl::place(Body& body) {
  for (std::size_t i = 0; i < body.colliders.size(); ++i) {
    Collider& c = body.colliders[i];
    if (c.apart == keptApart(body, c.def)) continue;
    wakeWithNeighbours(body);
    destroyFixture(body, static_cast<int>(i));
    createFixture(body, static_cast<int>(i));
  }
}

// The apart layers: those asked for that meet none of them, themselves included.
void Physics::Impl::settleApartLayers() {
  std::uint32_t layers = 0;
  for (int l = 0; l < kLayerCount; ++l) {
    if ((apartAsked & layerBit(l)) == 0) continue;
    if ((matrix[static_cast<std::size_t>(l)] & apartAsked) == 0) layers |= layerBit(l);
  }
  if (layers == apartLayers) return;
  apartLayers = layers;
  for (Body& b : bodies)
    if (b.body) place(b);
}

}  // namespace brawl
