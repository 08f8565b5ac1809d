// What the physics wrapper keeps beside Box2D's world: its bodies by id with
// their colliders, the layer matrix, each layer's bodies with their fixtures'
// boxes packed together, the colliders kept apart from the broad phase and
// what they touched, the contacts that began, and the sweeps' memory. The
// walks over the packed boxes are here, where every query inlines them; the
// rest is in the file of its job:
//   physics_bodies.cpp   bodies and colliders, their fixtures, motion and mass
//   physics_layers.cpp   the layer matrix, one-way and apart layers, the contact filter
//   physics_apart.cpp    the colliders kept apart: where they go, their mass, their contacts
//   physics_step.cpp     one step, the trigger contacts that began, resting velocities
//   physics_queries.cpp  line casts, riders, circle overlaps, the arena's bounds
//   physics_sweep.cpp    a body carried through the walls it must not enter
#pragma once

#include <box2d/box2d.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/physics.h"
#include "platform/physics_convert.h"
#include "platform/types.h"

namespace brawl {

// The world's contact filter and listener, and what the wrapper keeps beside
// Box2D's world. Box2D's own category bits are only 16 wide, so layer
// filtering is done against a 32x32 matrix (physics_layers.cpp).
//
// Box2D only creates contacts when at least one of the two bodies is dynamic:
// a trigger on a static or kinematic body never reports a static or kinematic
// visitor.
//
// Trigger colliders on an apart layer (shots) are kept out of the world's broad
// phase, where a thousand of them would find each other pair by pair only for
// the layer matrix to turn every pair away. They have no fixture: at the start
// of each step, where Box2D's own step finds whether its contacts touch, each
// one's shape is tested against the world's colliders on the layers it meets,
// and a touch that was not there in the last step is reported as a contact
// that began. Their bodies stay in the world for motion and sleep, their mass
// as their fixtures would give it.
struct Physics::Impl final : b2ContactFilter, b2ContactListener {
  // A world collider an apart one touched in the last step. The body's epoch
  // and the collider's build tell a contact Box2D would have made anew (the
  // body switched off and on, or of another kind; the collider rebuilt).
  struct Touch {
    BodyId body = kNoBody;
    int collider = 0;
    std::uint64_t epoch = 0;
    std::uint64_t made = 0;
    bool operator==(const Touch&) const = default;
  };
  struct Collider {
    ColliderDef def;
    b2Fixture* fixture = nullptr;  // null while kept apart
    std::uint64_t made = 0;        // when its fixture was (re)built
    bool apart = false;
    box2d::Shape shape;          // apart: the shape it is tested with,
    std::vector<Touch> touches;  // and what it touched in the last step
  };
  struct Body {
    b2Body* body = nullptr;  // null for a free slot
    ObjectRef owner;
    int layer = 0;
    std::uint64_t serial = 0;  // creation order; ids are reused, this is not
    std::vector<Collider> colliders;
    int apartCount = 0;       // colliders kept apart
    std::uint64_t epoch = 0;  // new when its contacts would all be made anew
    // Its last sweeps, one along each axis: a fighter held against a wall asks
    // the same again frame after frame. Good while nothing a sweep meets has
    // changed (`fixedVersion`) and its own colliders have not.
    struct SweepMemo {
      std::uint64_t version = 0;  // none: `fixedVersion` starts at 1
      b2Vec2 from, by;
      float angle = 0.0f;
      Vec2 result;
    };
    std::array<SweepMemo, 2> sweeps;

    // A fresh slot that keeps its lists' room: shots come and go many times a second.
    void clear() {
      std::vector<Collider> keptColliders = std::move(colliders);
      keptColliders.clear();
      *this = Body{};
      colliders = std::move(keptColliders);
    }
  };
  // Kept as body ids rather than owners so destroyBody can drop them.
  struct Began {
    BodyId trigger = kNoBody;
    BodyId other = kNoBody;
    int triggerCollider = 0;
    int otherCollider = 0;
  };

  b2World world;
  std::vector<Body> bodies;    // slot id-1
  std::deque<BodyId> freeIds;  // oldest freed first, so a stale id lingers less
  std::uint64_t nextSerial = 1;
  std::array<std::uint32_t, box2d::kLayerCount> matrix{};  // bit b of row a: a and b collide
  std::uint32_t oneWayLayers = 0;
  std::uint32_t apartAsked = 0;   // layers asked to be kept apart
  std::uint32_t apartLayers = 0;  // those of them that meet none of them
  // Counts changes to what a sweep can meet: static and kinematic bodies and
  // their colliders, layers, kinds and the matrix.
  std::uint64_t fixedVersion = 1;
  void fixedChanged(const Body& b) {
    if (b.body->GetType() != b2_dynamicBody) ++fixedVersion;
  }
  void collidersChanged(Body& b) {
    fixedChanged(b);
    for (Body::SweepMemo& m : b.sweeps) m.version = 0;
  }
  // Kinematic bodies with a speed move in each step (physics_sweep.cpp).
  void stepMovesFixed();
  // A sweep's working lists, kept between sweeps so that one allocates nothing.
  std::vector<box2d::Shape> sweepShapes;
  std::vector<b2Fixture*> sweepWalls;
  std::vector<b2AABB> sweepWallBoxes, sweepShapeBoxes;
  // Bodies by layer, so that a query on a few layers looks at their bodies
  // alone, not at every shot and item in the broad phase.
  // With each layer's list, its fixtures' boxes in the same order, read where
  // Box2D keeps them (a fixture's box stays at one address while it lives):
  // most of what a query looks at is passed over on its box alone, and these
  // are packed together. Made again when a fixture or a body comes or goes.
  struct Boxed {
    const b2AABB* box;
    BodyId id;
    std::uint32_t collider;
  };
  struct LayerLists {
    std::array<std::vector<BodyId>, box2d::kLayerCount> ids;
    mutable std::array<std::vector<Boxed>, box2d::kLayerCount> boxes;
    mutable std::uint32_t stale = kAllLayers;  // layers whose boxes are to be made again
    std::uint32_t occupied = 0;                // layers with a body
  };
  LayerLists byLayer;
  LayerLists fixedByLayer;  // the static and kinematic ones alone: what a sweep can meet

  void list(BodyId id, const Body& b) {
    const auto layer = static_cast<std::size_t>(b.layer);
    byLayer.ids[layer].push_back(id);
    byLayer.occupied |= layerBit(b.layer);
    if (b.body->GetType() != b2_dynamicBody) {
      fixedByLayer.ids[layer].push_back(id);
      fixedByLayer.occupied |= layerBit(b.layer);
    }
    fixturesChanged(b);
  }
  void unlist(BodyId id, const Body& b) {
    const auto layer = static_cast<std::size_t>(b.layer);
    for (LayerLists* lists : {&byLayer, &fixedByLayer}) {
      std::erase(lists->ids[layer], id);
      if (lists->ids[layer].empty()) lists->occupied &= ~layerBit(b.layer);
    }
    fixturesChanged(b);
  }
  void fixturesChanged(const Body& b) {
    byLayer.stale |= layerBit(b.layer);
    fixedByLayer.stale |= layerBit(b.layer);
  }
  void makeBoxes(const LayerLists& lists, std::size_t layer) const {
    std::vector<Boxed>& out = lists.boxes[layer];
    out.clear();
    for (BodyId id : lists.ids[layer]) {
      const Body& b = bodies[id - 1];
      if (!b.body->IsEnabled()) continue;  // no boxes while it is out of the broad phase
      for (std::size_t i = 0; i < b.colliders.size(); ++i)
        if (b2Fixture* f = b.colliders[i].fixture)
          out.push_back({&f->GetAABB(0), id, static_cast<std::uint32_t>(i)});
    }
  }

  // Each enabled collider in the world (not kept apart) of an enabled body on
  // a layer in the mask whose box meets `box`, until `visit` returns false.
  // The boxes are the fixtures' own (they hold the shapes where they stand),
  // taken with the broad phase's own margin, so what is passed over here is
  // what no exact test would find.
  template <class Visit>
  void forEachOnLayers(const LayerLists& lists, std::uint32_t mask, b2AABB box,
                       Visit&& visit) const {
    const b2Vec2 margin(b2_aabbExtension, b2_aabbExtension);
    box.lowerBound -= margin;
    box.upperBound += margin;
    mask &= lists.occupied;
    for (std::uint32_t left = mask & lists.stale; left != 0; left &= left - 1)
      makeBoxes(lists, static_cast<std::size_t>(std::countr_zero(left)));
    lists.stale &= ~mask;
    for (std::uint32_t left = mask; left != 0; left &= left - 1) {
      const auto layer = static_cast<std::size_t>(std::countr_zero(left));
      for (const Boxed& e : lists.boxes[layer]) {
        if (!b2TestOverlap(box, *e.box)) continue;
        const Body& b = bodies[e.id - 1];
        const Collider& c = b.colliders[e.collider];
        if (!c.def.enabled) continue;
        if (!visit(b, c.fixture)) return;
      }
    }
  }

  static b2AABB boxAround(const b2Vec2& p1, const b2Vec2& p2) {
    b2AABB box;
    box.lowerBound = b2Min(p1, p2);
    box.upperBound = b2Max(p1, p2);
    return box;
  }
  float stepSeconds = 0.0f;  // the step being run
  std::vector<Began> began;

  std::uint64_t nextMade = 1;
  std::uint64_t nextEpoch = 1;
  std::vector<Touch> touchesNow;  // a step's touches of one apart collider
  // What a stopping line cast crossed, kept between casts.
  struct Crossing {
    std::uint64_t serial;  // the body's
    RayHit hit;
  };
  mutable std::vector<Crossing> crossings;
  b2World scratch{b2Vec2(0.0f, 0.0f)};  // weighs bodies with apart colliders
  struct Weighed {
    std::vector<std::uint32_t> key;
    b2MassData mass;
  };
  static constexpr std::size_t kWeighedKinds = 64;  // an arena has a handful
  std::vector<Weighed> weighed;
  std::vector<std::uint32_t> weighKey;
  std::vector<const Collider*> weighOrder;

  explicit Impl(Vec2 gravity);

  Body* find(BodyId id) {
    if (id == kNoBody || id > bodies.size()) return nullptr;
    Body& b = bodies[id - 1];
    return b.body ? &b : nullptr;
  }
  const Body* find(BodyId id) const { return const_cast<Impl*>(this)->find(id); }

  Collider* findCollider(BodyId id, int index) {
    Body* b = find(id);
    if (!b || index < 0 || index >= static_cast<int>(b->colliders.size())) return nullptr;
    return &b->colliders[static_cast<std::size_t>(index)];
  }
  const Collider* findCollider(BodyId id, int index) const {
    return const_cast<Impl*>(this)->findCollider(id, index);
  }

  bool colliderLive(b2Fixture* f) const {
    const Collider* c = findCollider(box2d::bodyIdOf(f), box2d::colliderIndexOf(f));
    return c && c->def.enabled;
  }

  // Enabled collider on an enabled body whose layer is in the mask.
  bool queryAccepts(b2Fixture* f, std::uint32_t mask) const {
    const Body* b = find(box2d::bodyIdOf(f));
    return b && b->body->IsEnabled() && (mask & layerBit(b->layer)) != 0 && colliderLive(f);
  }

  bool layersMeet(int a, int b) const {
    return (matrix[static_cast<std::size_t>(a)] & layerBit(b)) != 0;
  }

  // A segment's walk through the broad phase, then through the apart
  // colliders (physics_queries.cpp).
  template <class OnHit>
  void castSegment(Vec2 from, Vec2 to, std::uint32_t mask, OnHit&& onHit) const;

  // Each enabled apart collider of an enabled body on a layer in the mask, in
  // the order the bodies came to their layers, until `visit` returns false.
  // Nothing in a step asks for them: a plain walk is enough.
  template <class Visit>
  void forEachApart(std::uint32_t mask, Visit&& visit) const {
    for (std::uint32_t left = mask & apartLayers & byLayer.occupied; left != 0; left &= left - 1) {
      const auto layer = static_cast<std::size_t>(std::countr_zero(left));
      for (BodyId id : byLayer.ids[layer]) {
        const Body& b = bodies[id - 1];
        if (!b.body->IsEnabled()) continue;
        for (std::size_t i = 0; i < b.colliders.size(); ++i) {
          const Collider& c = b.colliders[i];
          if (c.apart && c.def.enabled && !visit(id, b, c, static_cast<int>(i))) return;
        }
      }
    }
  }

  // The contact filter: the layer matrix, jump-through platforms (physics_layers.cpp).
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void PreSolve(b2Contact* contact, const b2Manifold*) override;

  // The step and what it reports (physics_step.cpp).
  void BeginContact(b2Contact* contact) override;
  void pairMovedProxies();
  bool restsOnFlatSupport(b2Body* body) const;
  void snapRestingVelocities();
  void wakeDynamicBodies();

  // Fixtures made and dropped, bodies woken and refiltered (physics_bodies.cpp).
  void createFixture(Body& body, int index);
  void destroyFixture(Body& body, int index);
  void wakeWithNeighbours(Body& body);
  void refilter(Body& body);

  // The colliders kept apart (physics_apart.cpp).
  bool keptApart(const Body& body, const ColliderDef& d) const {
    return d.trigger && (apartLayers & layerBit(body.layer)) != 0;
  }
  void weigh(Body& body);
  void forgetTouches(Body& body);
  // Whether Box2D would let the two fixtures' bodies make a contact (here, so
  // that touchApart's walk over each shot's neighbours inlines it).
  bool pairAllowed(const Body& apart, const Collider& c, const Body& other, b2Fixture* f) const {
    if (apart.body == other.body) return false;
    if (apart.body->GetType() != b2_dynamicBody && other.body->GetType() != b2_dynamicBody)
      return false;
    return layersMeet(apart.layer, other.layer) && c.def.enabled && colliderLive(f);
  }
  void touchApart();
  void place(Body& body);
  void settleApartLayers();
};

}  // namespace brawl
