#include "platform/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>

#include "platform/bounds.h"

namespace brawl {

namespace {

constexpr int kLayerCount = 32;
constexpr float kDegToRad = b2_pi / 180.0f;
constexpr float kRadToDeg = 180.0f / b2_pi;

// The solver leaves residues of about 1e-9..1e-6 m/s on a body supported from
// below (mostly in the steps after it lands). Anything under this is snapped to
// zero; one step of gravity is far larger, so real falls and jumps keep their
// true velocity.
constexpr float kRestingSpeed = 1e-3f;
// A support counts as flat ground when its contact normal is within about
// 5.7 degrees of straight up.
constexpr float kFlatNormalY = 0.995f;
// A contact carries a rider when its normal is within about 45 degrees of up.
constexpr float kRiderNormalY = 0.7f;
// Box2D cannot compute mass for a degenerate polygon or circle.
constexpr float kMinExtent = 0.005f;

// Box2D asserts on a non-finite value and overflows on the squares of huge
// ones, seconds later and far from the cause. Whatever a behaviour computes
// reaches it within these bounds: NaN as 0, the rest clamped.
float bounded(float v, float limit) { return v == v ? std::clamp(v, -limit, limit) : 0.0f; }
constexpr float kMaxCoordinate = static_cast<float>(bounds::kMaxMagnitude);
constexpr float kMaxRate = 1e9f;  // velocities, forces, impulses
b2Vec2 toB2(Vec2 v) { return {bounded(v.x, kMaxCoordinate), bounded(v.y, kMaxCoordinate)}; }
b2Vec2 rateToB2(Vec2 v) { return {bounded(v.x, kMaxRate), bounded(v.y, kMaxRate)}; }
float angleToB2(float degrees) { return bounded(degrees, 1e7f) * kDegToRad; }
// A half width or radius Box2D can give mass to.
float extent(float v) { return std::max(bounded(v, kMaxCoordinate), kMinExtent); }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType toB2(BodyKind k) {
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

BodyKind fromB2(b2BodyType t) {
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

bool validLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

// Box2D's user-data accessors are non-const, hence the non-const fixtures below.
BodyId bodyIdOf(b2Fixture* f) { return static_cast<BodyId>(f->GetBody()->GetUserData().pointer); }
int colliderIndexOf(b2Fixture* f) { return static_cast<int>(f->GetUserData().pointer); }

// The whole segment from `from` to `to`, as a ray cast is given it.
b2RayCastInput segmentInput(Vec2 from, Vec2 to) {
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

Shape shapeOf(const ColliderDef& d) {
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

}  // namespace

// The world's contact filter and listener. Box2D's own category bits are only
// 16 wide, so layer filtering is done here against the 32x32 matrix.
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
    Shape shape;                 // apart: the shape it is tested with,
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
  std::array<std::uint32_t, kLayerCount> matrix{};  // bit b of row a: a and b collide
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
  // Kinematic bodies with a speed move in each step.
  void stepMovesFixed() {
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
  // A sweep's working lists, kept between sweeps so that one allocates nothing.
  std::vector<Shape> sweepShapes;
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
    std::array<std::vector<BodyId>, kLayerCount> ids;
    mutable std::array<std::vector<Boxed>, kLayerCount> boxes;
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

  explicit Impl(Vec2 gravity) : world(toB2(gravity)) {
    matrix.fill(kAllLayers);
    world.SetContactFilter(this);
    world.SetContactListener(this);
  }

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
    const Collider* c = findCollider(bodyIdOf(f), colliderIndexOf(f));
    return c && c->def.enabled;
  }

  // Enabled collider on an enabled body whose layer is in the mask.
  bool queryAccepts(b2Fixture* f, std::uint32_t mask) const {
    const Body* b = find(bodyIdOf(f));
    return b && b->body->IsEnabled() && (mask & layerBit(b->layer)) != 0 && colliderLive(f);
  }

  bool layersMeet(int a, int b) const {
    return (matrix[static_cast<std::size_t>(a)] & layerBit(b)) != 0;
  }

  // Straight through the broad phase along the segment, so that a collider off
  // the mask is passed over before its shape is tested: a shot's line through a
  // crowd of other shots costs a look at each of them, no more. The apart
  // colliders are walked after the world's, clipped where the world's walk
  // ended. `onHit(body, collider, out, input)` sees each collider the segment
  // crosses and returns the fraction to clip the walk at (0 ends it).
  template <class OnHit>
  void castSegment(Vec2 from, Vec2 to, std::uint32_t mask, OnHit&& onHit) const {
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

  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const Body* ba = find(bodyIdOf(a));
    const Body* bb = find(bodyIdOf(b));
    if (!ba || !bb) return false;
    if ((matrix[static_cast<std::size_t>(ba->layer)] & layerBit(bb->layer)) == 0) return false;
    return colliderLive(a) && colliderLive(b);
  }

  // Jump-through platforms: the contact counts only while the visitor's lowest
  // point is at or above the platform's top and it is not moving up.
  void PreSolve(b2Contact* contact, const b2Manifold*) override {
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

  void BeginContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (!a->IsSensor() && !b->IsSensor()) return;
    if (!a->IsSensor()) std::swap(a, b);  // a is now a trigger
    began.push_back({bodyIdOf(a), bodyIdOf(b), colliderIndexOf(a), colliderIndexOf(b)});
  }

  bool keptApart(const Body& body, const ColliderDef& d) const {
    return d.trigger && (apartLayers & layerBit(body.layer)) != 0;
  }

  void createFixture(Body& body, int index) {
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
  void destroyFixture(Body& body, int index) {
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

  // A body with apart colliders gets the mass its fixtures would give it, worked
  // out by Box2D itself on a copy with every collider as a fixture, made in the
  // same order. That is a function of the body's fixed rotation and of each
  // collider's shape and density alone, the same for every shot of a kind: it
  // is kept by the exact bits of those, and the copy made only for a new kind.
  void weigh(Body& body) {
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

  // ---- apart colliders: their contacts with the world

  // Box2D makes all of a body's contacts anew when it is switched off and on
  // or changes kind: the apart colliders forget what they touched, and those
  // that touched it see a new epoch.
  void forgetTouches(Body& body) {
    body.epoch = nextEpoch++;
    for (Collider& c : body.colliders) c.touches.clear();
  }

  // Whether Box2D would let the two fixtures' bodies make a contact.
  bool pairAllowed(const Body& apart, const Collider& c, const Body& other, b2Fixture* f) const {
    if (apart.body == other.body) return false;
    if (apart.body->GetType() != b2_dynamicBody && other.body->GetType() != b2_dynamicBody)
      return false;
    return layersMeet(apart.layer, other.layer) && c.def.enabled && colliderLive(f);
  }

  // What the start of Box2D's step does with its contacts, for the apart
  // colliders: each one's shape where it stands against the enabled colliders
  // of the world on the layers it meets; a touch it did not have in the last
  // step is a contact that began. In body slot order, each collider's in the
  // order its layers' lists give them.
  void touchApart() {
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

  // Box2D skips contacts where neither body is awake and moving, so a sleeping
  // body would keep resting on ground that was moved, refiltered or rebuilt.
  void wakeWithNeighbours(Body& body) {
    b2Body* b = body.body;
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
      if (e->other->GetType() != b2_staticBody) e->other->SetAwake(true);
    }
  }

  // Re-run the filter on the body's contacts after a layer or collider change
  // (the apart ones are filtered afresh at every step).
  void refilter(Body& body) {
    wakeWithNeighbours(body);
    for (Collider& c : body.colliders)
      if (c.fixture) c.fixture->Refilter();
  }

  // Puts each collider of the body where it now belongs, apart or in the world.
  void place(Body& body) {
    for (std::size_t i = 0; i < body.colliders.size(); ++i) {
      Collider& c = body.colliders[i];
      if (c.apart == keptApart(body, c.def)) continue;
      wakeWithNeighbours(body);
      destroyFixture(body, static_cast<int>(i));
      createFixture(body, static_cast<int>(i));
    }
  }

  // The apart layers: those asked for that meet none of them, themselves included.
  void settleApartLayers() {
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

  // Changes between steps (teleports, refilters, kind switches) only touch
  // broad-phase proxies; Box2D would pair them at the end of the next step and
  // report their contacts one step late. Pairing them first keeps every change
  // visible in the very next step. The manager belongs to our own non-const
  // world, so dropping the const is sound.
  void pairMovedProxies() {
    const_cast<b2ContactManager&>(world.GetContactManager()).FindNewContacts();
  }

  bool restsOnFlatSupport(b2Body* body) const {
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
  void snapRestingVelocities() {
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
      if (b->GetType() != b2_dynamicBody || !b->IsEnabled() || !b->IsAwake()) continue;
      const b2Vec2 v = b->GetLinearVelocity();
      if (v.y == 0.0f || std::fabs(v.y) >= kRestingSpeed) continue;
      if (restsOnFlatSupport(b)) b->SetLinearVelocity({v.x, 0.0f});
    }
  }

  void wakeDynamicBodies() {
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
      if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    }
  }
};

Physics::Physics(Vec2 gravity) : impl_(std::make_unique<Impl>(gravity)) {}
Physics::~Physics() = default;

Vec2 Physics::gravity() const { return fromB2(impl_->world.GetGravity()); }

void Physics::setGravity(Vec2 g) {
  impl_->world.SetGravity(toB2(g));
  impl_->wakeDynamicBodies();  // sleeping bodies would otherwise ignore the change
}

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
