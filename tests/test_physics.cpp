/*
 * Exercises the Physics wrapper around Box2D through its public calls, without a renderer or game
 * loop. Small helpers and scene structs build a world, a test changes it, steps it at a fixed time
 * step, and then compares positions, velocities, query results or the drained list of begun
 * triggers with worked-out numbers. Many tests are tables whose rows share one loop, with the
 * row's name traced into failure messages. Trigger reports pile up inside the world until they are
 * taken, so the order of step, take and destroy matters in those tests. The last group runs two
 * worlds in lockstep, one with a layer kept apart from the shared broad phase, and demands
 * identical results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/physics.h"

namespace brawl {
namespace {

// Fifty steps make one second. Expected values are built from it: gravity of 30 changes a velocity
// by 30 * 0.02 = 0.6 per step.
constexpr float kDt = 0.02f;

// The second field is the same for every ref, so two refs with equal index compare equal. Index 0
// is left unused by the scenes, which lets the tables use owner 0 for "no hit".
ObjectRef ref(std::uint32_t index) { return {index, 1}; }

// Density stays at the ColliderDef default, which the mass checks further down rely on: a 1 x 2
// box must weigh 2.
ColliderDef boxDef(Vec2 size, Vec2 offset = {}, bool trigger = false) {
  return {.shape = ColliderDef::Shape::Box, .size = size, .offset = offset, .trigger = trigger};
}

ColliderDef circleDef(float radius, Vec2 offset = {}, bool trigger = false) {
  return {
      .shape = ColliderDef::Shape::Circle, .radius = radius, .offset = offset, .trigger = trigger};
}

// The collider goes on after the body exists and gets index 0, the index the tests then pass to
// the collider calls. Rotation is fixed unless asked otherwise, so boxes stay upright and their
// faces stay where the expected numbers put them.
BodyId addBody(Physics& p, ObjectRef owner, BodyKind kind, Vec2 pos, const ColliderDef& collider,
               int layer = 0, bool fixedRotation = true) {
  BodyDef def;
  def.kind = kind;
  def.fixedRotation = fixedRotation;
  const BodyId id = p.createBody(owner, def, pos, 0.0f, layer);
  p.addCollider(id, collider);
  return id;
}

// Wide static ground whose top surface is y = 0.
BodyId addGround(Physics& p, ObjectRef owner = ref(99)) {
  // A box 1 high centred at -0.5 has its top at -0.5 + 0.5 = 0, and a width of 400 reaches from x
  // = -200 to 200, beyond anything the tests drop or run on it.
  return addBody(p, owner, BodyKind::Static, {0.0f, -0.5f}, boxDef({400.0f, 1.0f}));
}

// Begun triggers are not taken here, so those from all n steps are still pending afterwards.
void stepN(Physics& p, int n) {
  for (int i = 0; i < n; ++i) p.step(kDt);
}

// ---------------------------------------------------------------------------
// Triggers

// A static trigger zone and a dynamic visitor in a world without gravity, so
// the visitor stays wherever it is placed.
struct TriggerScene {
  // Must stay the first member: the initialisers below add bodies to it, and members are
  // initialised in declaration order.
  Physics p{{0.0f, 0.0f}};
  // Covers -1 to 1 on both axes, on layer 0.
  BodyId zone = addBody(p, ref(1), BodyKind::Static, {0.0f, 0.0f}, boxDef({2.0f, 2.0f}, {}, true));
  // Its right edge at -4.75 is well clear of the zone's left face at -1. It sits on layer 3, so
  // that tests can block it from the zone's layer 0 without touching layer 0 against itself.
  BodyId visitor = addBody(p, ref(2), BodyKind::Dynamic, {-5.0f, 0.0f}, circleDef(0.25f), 3);

  // Only places the visitor; the contact begins, and is reported, in the step that follows.
  void enter() { p.setTransform(visitor, {0.0f, 0.0f}, 0.0f); }
  void leave() { p.setTransform(visitor, {-5.0f, 0.0f}, 0.0f); }
  // Taking empties the list, so when the previous step was also taken, the result holds just what
  // began in this step.
  std::vector<TriggerContact> stepAndTake() {
    p.step(kDt);
    return p.takeBeganTriggers();
  }
};

TEST(PhysicsTriggers, ReportedOncePerEntry) {
  TriggerScene s;
  EXPECT_TRUE(s.stepAndTake().empty());

  s.enter();
  const auto first = s.stepAndTake();
  // An ASSERT, because the lines below index into the result and must not run on an empty vector.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].trigger, ref(1));
  EXPECT_EQ(first[0].other, ref(2));
  EXPECT_EQ(first[0].triggerCollider, 0);
  EXPECT_EQ(first[0].otherCollider, 0);

  // A contact that merely continues is not a new beginning, so staying inside reports nothing
  // more.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(s.stepAndTake().empty()) << "still inside, step " << i;

  s.leave();
  // Leaving produces no report, but the step is needed: it ends the old contact, so that the next
  // entry counts as a new one.
  EXPECT_TRUE(s.stepAndTake().empty());
  s.enter();
  EXPECT_EQ(s.stepAndTake().size(), 1u);
}

TEST(PhysicsTriggers, CollectedAcrossStepsUntilTaken) {
  TriggerScene s;
  s.enter();
  s.p.step(kDt);
  s.leave();
  // Without this step the world would be stepped only with the visitor inside, and there would be
  // no second entry to count.
  s.p.step(kDt);
  s.enter();
  s.p.step(kDt);
  // The first and third steps each contribute one beginning; the step outside adds none and
  // discards none.
  EXPECT_EQ(s.p.takeBeganTriggers().size(), 2u);
  EXPECT_TRUE(s.p.takeBeganTriggers().empty());
}

TEST(PhysicsTriggers, TwoTriggersReportedOnce) {
  TriggerScene s;
  // Both sides of the pair are now triggers, yet the pair must give one report, not one from each
  // side.
  s.p.setColliderTrigger(s.visitor, 0, true);
  s.enter();
  const auto began = s.stepAndTake();
  ASSERT_EQ(began.size(), 1u);
  // Either body may be named as the trigger when both are, so both orders are accepted; the owners
  // must still be these two.
  const bool zoneFirst = began[0].trigger == ref(1) && began[0].other == ref(2);
  const bool visitorFirst = began[0].trigger == ref(2) && began[0].other == ref(1);
  EXPECT_TRUE(zoneFirst || visitorFirst);
}

TEST(PhysicsTriggers, ReportsTheColliderThatIsTheTrigger) {
  TriggerScene s;
  // A second, solid collider on the zone's body, far from the visitor's path.
  s.p.addCollider(s.zone, boxDef({1.0f, 1.0f}, {0.0f, 20.0f}));
  // The zone's own box is collider 0 and the solid one collider 1, so this index differs from
  // both. A report that always said 0 would fail below.
  const int sensor = s.p.addCollider(s.zone, circleDef(0.5f, {10.0f, 0.0f}, true));
  // The visitor jumps straight to the sensor. No step is made on the way, so the zone's first
  // collider at the origin is never touched.
  s.p.setTransform(s.visitor, {10.0f, 0.0f}, 0.0f);
  const auto began = s.stepAndTake();
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0].trigger, ref(1));
  EXPECT_EQ(began[0].triggerCollider, sensor);
}

// Each row blocks an overlapping pair from reporting, then lifts the block:
// the pair must begin on the next step.
struct BlockRow {
  std::string name;
  // Runs before the visitor enters, so the pair is blocked from the start and no contact has
  // existed yet.
  std::function<void(TriggerScene&)> block;
  // Must undo the block completely, without moving the visitor, because the pair has to begin
  // where it already overlaps.
  std::function<void(TriggerScene&)> unblock;
};

TEST(PhysicsTriggers, NoneWhileBlockedThenReportedWhenLifted) {
  // The first row blocks with (0, 3) and lifts with (3, 0), which also relies on the layer matrix
  // being symmetric.
  const std::vector<BlockRow> rows = {
      {"layers do not collide", [](TriggerScene& s) { s.p.setLayersCollide(0, 3, false); },
       [](TriggerScene& s) { s.p.setLayersCollide(3, 0, true); }},
      {"visitor moved to a non-colliding layer",
       [](TriggerScene& s) {
         // Layer 5 is cut off from the zone's layer 0 before the visitor moves there. Lifting the
         // block moves the visitor back to layer 3 and leaves 0 and 5 apart.
         s.p.setLayersCollide(0, 5, false);
         s.p.setLayer(s.visitor, 5);
       },
       [](TriggerScene& s) { s.p.setLayer(s.visitor, 3); }},
      {"trigger collider disabled",
       [](TriggerScene& s) { s.p.setColliderEnabled(s.zone, 0, false); },
       [](TriggerScene& s) { s.p.setColliderEnabled(s.zone, 0, true); }},
      {"visitor collider disabled",
       [](TriggerScene& s) { s.p.setColliderEnabled(s.visitor, 0, false); },
       [](TriggerScene& s) { s.p.setColliderEnabled(s.visitor, 0, true); }},
      {"visitor body disabled", [](TriggerScene& s) { s.p.setBodyEnabled(s.visitor, false); },
       [](TriggerScene& s) { s.p.setBodyEnabled(s.visitor, true); }},
      // Contacts exist only when one of the two bodies is dynamic.
      {"visitor kinematic against a static zone",
       [](TriggerScene& s) { s.p.setKind(s.visitor, BodyKind::Kinematic); },
       [](TriggerScene& s) { s.p.setKind(s.visitor, BodyKind::Dynamic); }},
  };
  for (const BlockRow& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh world for each row, so a changed layer pair or a disabled collider cannot leak into
    // the next one.
    TriggerScene s;
    row.block(s);
    s.enter();
    // Several steps, so that a report that is merely late would also be caught.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.stepAndTake().empty());
    row.unblock(s);
    // The visitor has not moved since it entered. Lifting the block alone must make the world look
    // at the overlapping pair again.
    EXPECT_EQ(s.stepAndTake().size(), 1u);
  }
}

TEST(PhysicsTriggers, BlockingAnExistingContactEndsIt) {
  // Blocking after the pair began drops the contact, so lifting the block is a
  // new beginning rather than a continuation.
  TriggerScene s;
  s.enter();
  ASSERT_EQ(s.stepAndTake().size(), 1u);
  // The pair of layers is switched off first, so that the layer change itself is what breaks the
  // contact.
  s.p.setLayersCollide(0, 4, false);
  s.p.setLayer(s.visitor, 4);
  EXPECT_TRUE(s.stepAndTake().empty());
  // Goes to layer 0 rather than back to 3; the zone is on layer 0 too, and a layer meets itself by
  // default.
  s.p.setLayer(s.visitor, 0);
  EXPECT_EQ(s.stepAndTake().size(), 1u);
}

TEST(PhysicsTriggers, SwitchingASolidToTriggerReportsWhatItTouches) {
  Physics p;
  const BodyId ground = addGround(p);
  const BodyId crate = addBody(p, ref(2), BodyKind::Dynamic, {0.0f, 0.5f}, boxDef({1.0f, 1.0f}));
  stepN(p, 10);
  // The crate has been touching the ground all along, but contacts between solids are never listed
  // as triggers.
  EXPECT_TRUE(p.takeBeganTriggers().empty());
  const float restY = p.position(crate).y;

  // Done with the crate already touching, so the new trigger has to report an overlap that existed
  // before the switch.
  p.setColliderTrigger(ground, 0, true);
  EXPECT_TRUE(p.colliderTrigger(ground, 0));
  p.step(kDt);
  const auto began = p.takeBeganTriggers();
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0].trigger, ref(99));
  EXPECT_EQ(began[0].other, ref(2));
  // Ten steps are 0.2 s, in which a free fall at 30 covers about 0.5 * 30 * 0.2^2 = 0.6 units,
  // enough to pass the 0.5 asked for. Other tests here use the same ten steps.
  stepN(p, 10);
  EXPECT_LT(p.position(crate).y, restY - 0.5f) << "a trigger does not hold the crate up";

  p.setColliderTrigger(ground, 0, false);
  EXPECT_FALSE(p.colliderTrigger(ground, 0));
  // Switching between solid and trigger replaces the collider in place; a count of 2 would mean
  // that an old one was left behind.
  EXPECT_EQ(p.colliderCount(ground), 1);
}

// ---------------------------------------------------------------------------
// Layers and colliders

TEST(PhysicsLayers, MatrixIsSymmetricAndDefaultsToAll) {
  Physics p;
  // The sampled layers include both ends of the valid range, 0 and 31.
  for (int a : {0, 7, 31}) {
    for (int b : {0, 12, 31}) EXPECT_TRUE(p.layersCollide(a, b)) << a << "," << b;
  }
  p.setLayersCollide(2, 7, false);
  EXPECT_FALSE(p.layersCollide(2, 7));
  EXPECT_FALSE(p.layersCollide(7, 2));
  // Separating 2 from 7 must not touch either layer's meeting with itself; those are entries of
  // their own.
  EXPECT_TRUE(p.layersCollide(2, 2));
  EXPECT_TRUE(p.layersCollide(7, 7));
  p.setLayersCollide(31, 31, false);
  EXPECT_FALSE(p.layersCollide(31, 31));
  // Layers outside 0 to 31 read as meeting nothing, with no need for the caller to check the
  // range.
  EXPECT_FALSE(p.layersCollide(-1, 0));
  EXPECT_FALSE(p.layersCollide(0, 32));
}

TEST(PhysicsLayers, SolidContactFollowsLayerChanges) {
  Physics p;
  addGround(p);
  const BodyId crate = addBody(p, ref(2), BodyKind::Dynamic, {0.0f, 0.5f}, boxDef({1.0f, 1.0f}), 6);
  stepN(p, 60);  // long enough to fall asleep
  const float restY = p.position(crate).y;
  EXPECT_NEAR(restY, 0.5f, 0.05f);

  p.setLayersCollide(0, 6, false);  // the resting contact must go, asleep or not
  stepN(p, 10);
  EXPECT_LT(p.position(crate).y, restY - 0.5f);
  // Changing which layers meet leaves the layer of the body as it was.
  EXPECT_EQ(p.layer(crate), 6);
}

TEST(PhysicsColliders, DisabledColliderNoLongerSupports) {
  Physics p;
  const BodyId ground = addGround(p);
  const BodyId crate = addBody(p, ref(2), BodyKind::Dynamic, {0.0f, 0.5f}, boxDef({1.0f, 1.0f}));
  stepN(p, 60);
  const float restY = p.position(crate).y;

  // By now the crate may be asleep, so disabling its support also has to wake it or it would hang
  // in the air.
  p.setColliderEnabled(ground, 0, false);
  EXPECT_FALSE(p.colliderEnabled(ground, 0));
  stepN(p, 10);
  EXPECT_LT(p.position(crate).y, restY - 0.5f);
}

// Collider indices are handles that callers keep. Disabling a collider or making it a trigger must
// neither shift the others nor change the weight of the body.
TEST(PhysicsColliders, DisablingKeepsIndicesAndMass) {
  Physics p;
  BodyDef def;
  const BodyId id = p.createBody(ref(1), def, {}, 0.0f, 0);
  EXPECT_EQ(p.addCollider(id, boxDef({1.0f, 1.0f})), 0);
  EXPECT_EQ(p.addCollider(id, boxDef({1.0f, 2.0f})), 1);
  const float massBefore = p.mass(id);
  // At the default density of 1 the areas add up: 1 * 1 + 1 * 2 = 3.
  EXPECT_NEAR(massBefore, 3.0f, 1e-4f);

  // Collider 0 goes first, so the next call would reach the wrong collider if disabling closed the
  // gap in the indices.
  p.setColliderEnabled(id, 0, false);
  p.setColliderTrigger(id, 1, true);
  EXPECT_EQ(p.colliderCount(id), 2);
  EXPECT_FALSE(p.colliderEnabled(id, 0));
  EXPECT_TRUE(p.colliderEnabled(id, 1));
  EXPECT_FALSE(p.colliderTrigger(id, 0));
  EXPECT_TRUE(p.colliderTrigger(id, 1));
  EXPECT_FLOAT_EQ(p.mass(id), massBefore);
}

// ---------------------------------------------------------------------------
// Queries

// Along the x axis from 0 to 10: a solid box on layer 1 (faces at 2.5/3.5), a
// trigger box on layer 3 (4.0/5.0), and on layer 2 a body whose collider 1 is
// a box (5.5/6.5) and whose collider 0 sits off the axis.
struct RayScene {
  Physics p{{0.0f, 0.0f}};
  BodyId nearBox = addBody(p, ref(1), BodyKind::Static, {3.0f, 0.0f}, boxDef({1.0f, 1.0f}), 1);
  BodyId trigger =
      addBody(p, ref(3), BodyKind::Static, {4.5f, 0.0f}, boxDef({1.0f, 1.0f}, {}, true), 3);
  // Built in a lambda because it needs two colliders; p is already constructed by then. The
  // circle, collider 0, spans y = 2.5 to 3.5 and misses the axis, so a hit along the axis must
  // name collider 1.
  BodyId farBody = [this] {
    const BodyId id =
        addBody(p, ref(2), BodyKind::Static, {6.0f, 0.0f}, circleDef(0.5f, {0.0f, 3.0f}), 2);
    p.addCollider(id, boxDef({1.0f, 1.0f}));
    return id;
  }();
};

struct RayRow {
  std::string name;
  Vec2 from, to;
  std::uint32_t mask;
  // With 0 the loop stops after checking for no hit, and the remaining fields of the row are not
  // read.
  std::uint32_t owner;  // 0: no hit
  int collider;
  float pointX;
  float normalX;
  // The share of the segment covered before the hit: from 0 to 10, a hit at 2.5 gives 0.25.
  float fraction;
};

TEST(PhysicsQueries, LineCastTable) {
  // The normals point back towards the start of the cast, so they are -1 going right and +1 going
  // left. From x = 10 the first face is at 6.5, after 3.5 of 10 units, hence 0.35. Triggers count
  // as hits, and a segment without length hits nothing.
  const std::vector<RayRow> rows = {
      {"nearest wins", {0, 0}, {10, 0}, kAllLayers, 1, 0, 2.5f, -1.0f, 0.25f},
      {"near layer masked out: trigger is hit",
       {0, 0},
       {10, 0},
       ~layerBit(1),
       3,
       0,
       4.0f,
       -1.0f,
       0.4f},
      {"only the far layer", {0, 0}, {10, 0}, layerBit(2), 2, 1, 5.5f, -1.0f, 0.55f},
      {"from the other side", {10, 0}, {0, 0}, kAllLayers, 2, 1, 6.5f, 1.0f, 0.35f},
      {"segment stops short", {0, 0}, {2, 0}, kAllLayers, 0, 0, 0, 0, 0},
      {"no layer in the mask", {0, 0}, {10, 0}, layerBit(5), 0, 0, 0, 0, 0},
      {"zero length", {1, 0}, {1, 0}, kAllLayers, 0, 0, 0, 0, 0},
  };
  RayScene s;
  for (const RayRow& row : rows) {
    SCOPED_TRACE(row.name);
    const auto hit = s.p.lineCast(row.from, row.to, row.mask);
    if (row.owner == 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, ref(row.owner));
    EXPECT_EQ(hit->collider, row.collider);
    EXPECT_NEAR(hit->point.x, row.pointX, 1e-4f);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, row.normalX, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->fraction, row.fraction, 1e-4f);
  }
}

// A line cast that stops where the caller says: it asks of every collider the
// segment crosses, nearest first, apart ones too, until one is accepted.
TEST(PhysicsQueries, AStoppingLineCastAsksEachCrossingNearestFirst) {
  RayScene s;
  constexpr int kShot = 7;
  // An apart layer must not meet itself, so this pair has to be off before layerApart below can
  // report true.
  s.p.setLayersCollide(kShot, kShot, false);
  s.p.setLayerApart(kShot, true);
  ASSERT_TRUE(s.p.layerApart(kShot));
  BodyDef weightless{.kind = BodyKind::Dynamic, .gravityScale = 0.0f};
  // Centred at 7.5 with a width of 0.4, the shot has its faces at 7.3 and 7.7, beyond the last box
  // of the scene.
  const BodyId shot = s.p.createBody(ref(8), weightless, {7.5f, 0.0f}, 0.0f, kShot);
  s.p.addCollider(shot, boxDef({0.4f, 0.1f}, {}, true));

  struct Row {
    const char* name;
    Vec2 from, to;
    std::uint32_t mask;
    std::uint32_t stopAt;  // the owner accepted; 0: none
    // The owners offered to the callback, in order and including the accepted one.
    std::vector<std::uint32_t> asked;
    float pointX;
  };
  // A cast that starts at x = 3 is inside the near box, which spans 2.5 to 3.5, so that box is not
  // offered and the trigger's face at 4.0 comes first. Coming from the right, the near box is met
  // at its other face, 3.5.
  const std::vector<Row> rows = {
      {"none accepted: every crossing asked", {0, 0}, {10, 0}, kAllLayers, 0, {1, 3, 2, 8}, 0},
      {"the first accepted ends it", {0, 0}, {10, 0}, kAllLayers, 2, {1, 3, 2}, 5.5f},
      {"an apart collider is crossed too", {0, 0}, {10, 0}, kAllLayers, 8, {1, 3, 2, 8}, 7.3f},
      {"a layer off the mask is not asked", {0, 0}, {10, 0}, ~layerBit(3), 2, {1, 2}, 5.5f},
      {"from inside a box it is not crossed", {3, 0}, {10, 0}, kAllLayers, 3, {3}, 4.0f},
      {"from the other side", {10, 0}, {0, 0}, kAllLayers, 1, {8, 2, 3, 1}, 3.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::uint32_t> asked;
    const auto hit = s.p.lineCast(row.from, row.to, row.mask, [&](const RayHit& h) {
      // Recorded before deciding, so the list shows which colliders were offered and not just the
      // one that ended the cast.
      asked.push_back(h.object.index);
      // Asking again from inside the question changes nothing.
      EXPECT_TRUE(s.p.lineCast(row.from, row.to, row.mask, [](const RayHit&) { return true; }));
      // Returning true accepts this hit and ends the cast. No owner has index 0, so a stopAt of 0
      // refuses them all and the cast returns nothing.
      return h.object.index == row.stopAt;
    });
    // Compares order as well as content: nearest first, none twice, and nothing beyond the
    // accepted one.
    EXPECT_EQ(asked, row.asked);
    if (row.stopAt == 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, ref(row.stopAt));
    EXPECT_NEAR(hit->point.x, row.pointX, 1e-4f);
  }
}

TEST(PhysicsQueries, LineCastSkipsDisabledCollidersAndBodies) {
  RayScene s;
  // With the near box gone the trigger at 4.0 is next, and with that body disabled too, the far
  // body at 5.5. The hit owner therefore goes 3, then 2, then 1 once the near box is back.
  s.p.setColliderEnabled(s.nearBox, 0, false);
  auto hit = s.p.lineCast({0, 0}, {10, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, ref(3));

  s.p.setBodyEnabled(s.trigger, false);
  hit = s.p.lineCast({0, 0}, {10, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, ref(2));

  s.p.setColliderEnabled(s.nearBox, 0, true);
  hit = s.p.lineCast({0, 0}, {10, 0});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, ref(1));
}

// The queries look bodies up by layer: a layer change, a move, a freed id taken
// again and a destroyed body all show in the very next query.
TEST(PhysicsQueries, LinesFollowLayerChangesMovesAndDestruction) {
  RayScene s;
  s.p.setLayer(s.nearBox, 4);
  // lineCast and lineHits are asked the same question side by side, so that the two ways of asking
  // cannot drift apart.
  EXPECT_EQ(s.p.lineCast({0, 0}, {10, 0}, layerBit(1)), std::nullopt);
  EXPECT_FALSE(s.p.lineHits({0, 0}, {10, 0}, layerBit(1)));
  ASSERT_TRUE(s.p.lineHits({0, 0}, {10, 0}, layerBit(4)));
  EXPECT_EQ(s.p.lineCast({0, 0}, {10, 0}, layerBit(4))->object, ref(1));

  // Now spans y = 4.5 to 5.5, so casts along the axis miss it, and the vertical cast below meets
  // its lower face at 4.5.
  s.p.setTransform(s.nearBox, {3.0f, 5.0f}, 0.0f);
  EXPECT_FALSE(s.p.lineHits({0, 0}, {10, 0}, layerBit(4)));
  EXPECT_EQ(s.p.lineCast({0, 0}, {10, 0})->object, ref(3));
  EXPECT_NEAR(s.p.lineCast({3, 0}, {3, 10}, layerBit(4))->point.y, 4.5f, 1e-4f);

  s.p.destroyBody(s.nearBox);
  EXPECT_FALSE(s.p.lineHits({3, 0}, {3, 10}, layerBit(4)));
  // Created right after a removal and on another layer, so nothing of the old body may remain on
  // layer 4 even if the id is the same. Its faces at 0.5 and 1.5 make it the nearest on the axis.
  const BodyId again =
      addBody(s.p, ref(7), BodyKind::Static, {1.0f, 0.0f}, boxDef({1.0f, 1.0f}), 6);
  EXPECT_EQ(s.p.lineCast({0, 0}, {10, 0})->object, ref(7));
  EXPECT_FALSE(s.p.lineHits({0, 0}, {10, 0}, layerBit(4)));
  s.p.destroyBody(again);
  EXPECT_EQ(s.p.lineCast({0, 0}, {10, 0})->object, ref(3));
}

// A box at the origin (layer 0), a circle at x = 1.5 (layer 2), a far box at
// x = 5, and below them one body with two adjacent boxes.
struct OverlapScene {
  Physics p{{0.0f, 0.0f}};
  BodyId a = addBody(p, ref(10), BodyKind::Static, {0.0f, 0.0f}, boxDef({1.0f, 1.0f}));
  BodyId b = addBody(p, ref(11), BodyKind::Dynamic, {1.5f, 0.0f}, circleDef(0.5f), 2);
  BodyId c = addBody(p, ref(12), BodyKind::Static, {5.0f, 0.0f}, boxDef({1.0f, 1.0f}));
  // The two boxes share the edge x = 0, so a query around (0, -3) touches both colliders of one
  // owner.
  BodyId d = [this] {
    const BodyId id =
        addBody(p, ref(13), BodyKind::Static, {0.0f, -3.0f}, boxDef({1.0f, 1.0f}, {-0.5f, 0.0f}));
    p.addCollider(id, boxDef({1.0f, 1.0f}, {0.5f, 0.0f}));
    return id;
  }();
};

struct OverlapRow {
  std::string name;
  Vec2 centre;
  float radius;
  std::uint32_t mask;
  // In order of creation, each owner once however many of its colliders overlap.
  std::vector<std::uint32_t> owners;
};

// Keeps the order given, because the results are compared as sequences.
std::vector<ObjectRef> refs(const std::vector<std::uint32_t>& owners) {
  std::vector<ObjectRef> out;
  for (std::uint32_t o : owners) out.push_back(ref(o));
  return out;
}

TEST(PhysicsQueries, OverlapCircleTable) {
  // In the first row the circle spans x = 0.25 to 1.25, reaching the box that ends at 0.5 and the
  // circle that starts at 1.0. In "near but apart" its lowest point is 1.2 - 0.6 = 0.6, which
  // leaves a gap of 0.1 above the box.
  const std::vector<OverlapRow> rows = {
      {"box and circle", {0.75f, 0.0f}, 0.5f, kAllLayers, {10, 11}},
      {"circle's layer masked out", {0.75f, 0.0f}, 0.5f, ~layerBit(2), {10}},
      {"two colliders, one owner", {0.0f, -3.0f}, 0.3f, kAllLayers, {13}},
      {"empty space", {10.0f, 10.0f}, 1.0f, kAllLayers, {}},
      {"near but apart", {0.0f, 1.2f}, 0.6f, kAllLayers, {}},
      {"everything, in creation order", {1.0f, 0.0f}, 10.0f, kAllLayers, {10, 11, 12, 13}},
  };
  OverlapScene s;
  for (const OverlapRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(s.p.overlapCircle(row.centre, row.radius, row.mask), refs(row.owners));
  }
}

TEST(PhysicsQueries, OverlapCircleSkipsDisabledAndKeepsCreationOrder) {
  OverlapScene s;
  // Disabling a collider takes out the circle and disabling a body takes out the box; either way
  // the owner must vanish from the result.
  s.p.setColliderEnabled(s.b, 0, false);
  EXPECT_EQ(s.p.overlapCircle({0.75f, 0.0f}, 0.5f), refs({10}));
  s.p.setBodyEnabled(s.a, false);
  EXPECT_TRUE(s.p.overlapCircle({0.75f, 0.0f}, 0.5f).empty());

  // A body created later comes later, even when it takes a freed id.
  s.p.destroyBody(s.a);
  addBody(s.p, ref(14), BodyKind::Static, {0.0f, 0.0f}, boxDef({1.0f, 1.0f}));
  s.p.setColliderEnabled(s.b, 0, true);
  // The new body is listed last. Sorting by id would put 14 ahead of 11 if it had taken the id of
  // the destroyed box.
  EXPECT_EQ(s.p.overlapCircle({1.0f, 0.0f}, 10.0f), refs({11, 12, 13, 14}));
}

// ---------------------------------------------------------------------------
// Vertical velocity on the ground

struct GroundRow {
  std::string name;
  ColliderDef collider;
  float density;
  float dt;
  // Rows with 0 still begin a hair above the ground, see the start position below.
  float dropHeight;  // of the collider's bottom above the ground
  float runSpeed;    // 0: stand still
  float startX;
  float gravityScale;
};

// Game code can ask "is it standing?" by comparing the vertical velocity with exactly zero. The
// rows vary shape, density, time step, speed and gravity, because a result that is only nearly
// zero could pass for one set of numbers and fail for another.
TEST(PhysicsGround, VerticalVelocityIsExactlyZeroOnceLanded) {
  const std::vector<GroundRow> rows = {
      {"box resting", boxDef({1.0f, 1.0f}), 1.0f, kDt, 0.0f, 0.0f, 0.0f, 1.0f},
      {"tall box resting", boxDef({0.8f, 1.8f}), 1.3f, kDt, 0.0f, 0.0f, 3.7f, 1.0f},
      {"box running right", boxDef({0.8f, 1.8f}), 1.3f, kDt, 0.0f, 6.3f, 3.7f, 1.0f},
      {"box running left", boxDef({0.74f, 1.66f}), 0.77f, kDt, 0.0f, -7.7f, 1.1f, 1.7f},
      {"circle running", circleDef(0.45f), 2.1f, kDt, 0.0f, 3.3f, 0.3f, 1.0f},
      {"offset box landing, then running", boxDef({0.74f, 1.66f}, {0.1f, 0.2f}), 0.77f,
       1.0f / 60.0f, 2.3f, 4.1f, -12.3f, 1.0f},
      {"box landing, then resting", boxDef({0.74f, 1.66f}), 0.77f, 1.0f / 60.0f, 2.3f, 0.0f, -12.3f,
       1.0f},
      {"heavy box landing hard, then running", boxDef({1.22f, 2.26f}), 0.33f, 0.0137f, 1.1f, 9.9f,
       17.3f, 2.3f},
  };
  for (const GroundRow& row : rows) {
    SCOPED_TRACE(row.name);
    Physics p;
    addGround(p);
    // A copy, since the rows are const and the density is filled in per row.
    ColliderDef collider = row.collider;
    collider.density = row.density;
    const float halfHeight =
        collider.shape == ColliderDef::Shape::Box ? collider.size.y * 0.5f : collider.radius;
    BodyDef def;
    def.gravityScale = row.gravityScale;
    // Puts the collider's bottom at dropHeight + 0.013 whatever its offset. For the offset box:
    // 0.83 - 0.2 + 2.3 + 0.013 = 2.943 for the body, and 2.943 + 0.2 - 0.83 = 2.313 for its
    // bottom.
    const BodyId body = p.createBody(
        ref(1), def, {row.startX, halfHeight - collider.offset.y + row.dropHeight + 0.013f}, 0.0f,
        0);
    p.addCollider(body, collider);

    // Stays -1 while the body is falling; afterwards it holds the index of the first step that
    // ended with a vertical velocity of zero.
    int landedAt = -1;
    float landedY = 0.0f;
    for (int i = 0; i < 300; ++i) {
      // The horizontal speed is set again before each step, as a walking character would do it,
      // while the vertical part is written back unchanged. That write must not disturb the zero.
      if (row.runSpeed != 0.0f) p.setVelocity(body, {row.runSpeed, p.velocity(body).y});
      p.step(row.dt);
      const float vy = p.velocity(body).y;
      if (landedAt < 0) {
        if (vy == 0.0f) {
          landedAt = i;
          landedY = p.position(body).y;
        } else {
          // Before landing the velocity may only point down; a positive value would be a bounce.
          EXPECT_LT(vy, 0.0f) << "falling, step " << i;
        }
        continue;
      }
      // Exact on purpose. From the landing on, each remaining step must read zero, and one tiny
      // leftover ends the test.
      ASSERT_EQ(vy, 0.0f) << "step " << i;
      // The position solver may still push a landed body out of the ground by a
      // hair; that is not a vertical velocity.
      EXPECT_NEAR(p.position(body).y, landedY, 0.01f);
      if (row.runSpeed != 0.0f) {
        // Cleaning up the vertical velocity must not cost the runner any horizontal speed.
        EXPECT_FLOAT_EQ(p.velocity(body).x, row.runSpeed);
      }
    }
    ASSERT_GE(landedAt, 0);
    // The longest fall, 2.313 units at gravity 30, takes about sqrt(2 * 2.313 / 30) = 0.39 s, or
    // 24 steps of 1/60 s, so 60 leaves ample room.
    EXPECT_LT(landedAt, 60);
    if (row.dropHeight > 0.0f) {
      EXPECT_GT(landedAt, 0) << "a drop must fall before it lands";
    }
  }
}

TEST(PhysicsGround, FallingAndJumpingReportTrueVelocity) {
  Physics p;
  addGround(p);
  const BodyId body = addBody(p, ref(1), BodyKind::Dynamic, {0.0f, 0.5f}, boxDef({1.0f, 1.0f}));
  stepN(p, 60);
  ASSERT_EQ(p.velocity(body).y, 0.0f);

  p.setVelocity(body, {0.0f, 12.0f});
  p.step(kDt);
  // One step of gravity is taken off at once: 12 - 0.6 = 11.4. Still touching the ground when the
  // jump starts must not zero the velocity.
  EXPECT_NEAR(p.velocity(body).y, 12.0f - 30.0f * kDt, 1e-4f);

  // Up and down again takes 2 * 12 / 30 s = 40 steps; vy must not read zero
  // anywhere in the flight, and must once it is back down.
  int flightSteps = 1;
  bool sawDescent = false;
  // The limit only keeps the loop finite; if the body never lands, the check for about 40 steps
  // fails.
  while (flightSteps < 100) {
    p.step(kDt);
    const float vy = p.velocity(body).y;
    if (vy == 0.0f) break;
    sawDescent = sawDescent || vy < 0.0f;
    ++flightSteps;
  }
  EXPECT_TRUE(sawDescent);
  EXPECT_NEAR(flightSteps, 40, 2);
  EXPECT_NEAR(p.position(body).y, 0.5f, 0.03f);

  // A world without ground: the velocity must grow by exactly 0.6 a step, reaching -12 at step 20,
  // with no clamping or rounding to zero on the way.
  Physics air;
  const BodyId faller = addBody(air, ref(2), BodyKind::Dynamic, {0.0f, 50.0f}, circleDef(0.5f));
  for (int i = 1; i <= 20; ++i) {
    air.step(kDt);
    EXPECT_NEAR(air.velocity(faller).y, -30.0f * kDt * static_cast<float>(i), 1e-3f);
  }
}

// A jump-through platform: passed from below, stood on from above, and a body
// resting on it reads vy exactly 0 like on the ground.
TEST(PhysicsGround, OneWayPlatformIsPassedFromBelowAndStoodOnFromAbove) {
  Physics p;
  constexpr int kPlatform = 17;
  // One-way is a property of the layer and not of a body, so everything placed on layer 17 in this
  // world can be passed from below.
  p.setLayerOneWay(kPlatform, true);
  EXPECT_TRUE(p.layerOneWay(kPlatform));
  EXPECT_FALSE(p.layerOneWay(0));
  addGround(p);
  // Platform top at y = 4.
  addBody(p, ref(50), BodyKind::Static, {0.0f, 3.75f}, boxDef({6.0f, 0.5f}), kPlatform);
  // Two units high and centred at 1, so its bottom is at 0. Standing on the platform top at 4, its
  // centre is at 5.
  const BodyId body = addBody(p, ref(1), BodyKind::Dynamic, {0.0f, 1.0f}, boxDef({0.9f, 2.0f}));
  stepN(p, 30);
  ASSERT_EQ(p.velocity(body).y, 0.0f);
  p.setVelocity(body, {0.0f, 17.0f});  // a jump: 17^2 / 60 = 4.8 units, through the platform
  float highest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    p.step(kDt);
    highest = std::max(highest, p.position(body).y);
  }
  EXPECT_GT(highest, 5.0f);                      // went up through it
  EXPECT_NEAR(p.position(body).y, 5.0f, 0.05f);  // came down onto its top
  EXPECT_EQ(p.velocity(body).y, 0.0f);

  // The same platform on a two-way layer is a ceiling.
  Physics solid;
  addGround(solid);
  addBody(solid, ref(50), BodyKind::Static, {0.0f, 3.75f}, boxDef({6.0f, 0.5f}), kPlatform);
  const BodyId bumper =
      addBody(solid, ref(1), BodyKind::Dynamic, {0.0f, 1.0f}, boxDef({0.9f, 2.0f}));
  stepN(solid, 30);
  solid.setVelocity(bumper, {0.0f, 17.0f});
  float top = 0.0f;
  for (int i = 0; i < 60; ++i) {
    solid.step(kDt);
    top = std::max(top, solid.position(bumper).y);
  }
  // The platform's underside is at 3.5 and the body reaches 1 above its centre, so the centre
  // should stop near 2.5; the rest is tolerance.
  EXPECT_LT(top, 2.6f);
}

// ---------------------------------------------------------------------------
// Moves that set a position: where a wall stops them

// A fighter-sized box (layer 1) standing on the ground, as a resting body
// stands: sunk by Box2D's slop. A wall (faces at x = 4.5 and 5.5) and a thin
// one (faces at -5.05 and -4.95) on layer 0.
struct SweepScene {
  static constexpr float kHalfWidth = 0.45f;
  // The box is 2 high, so standing exactly on the ground would be 1.0. The 0.005 less means that a
  // sweep along the floor starts already touching it.
  static constexpr float kRestY = 0.995f;
  Physics p{{0.0f, 0.0f}};
  BodyId ground = addGround(p);
  BodyId wall = addBody(p, ref(2), BodyKind::Static, {5.0f, 5.0f}, boxDef({1.0f, 10.0f}));
  BodyId thin = addBody(p, ref(3), BodyKind::Static, {-5.0f, 5.0f}, boxDef({0.1f, 10.0f}));
  BodyId mover =
      addBody(p, ref(1), BodyKind::Dynamic, {0.0f, kRestY}, boxDef({0.9f, 2.0f}), /*layer=*/1);
};

struct SweepRow {
  std::string name;
  // The start is passed in, so a row does not depend on where the mover's body is or on the rows
  // before it.
  Vec2 from, by;
  float minX, maxX;  // where it may end
  float minY, maxY;
};

TEST(PhysicsSweep, StopsShortOfWallsAndOnlyOfWalls) {
  constexpr float h = SweepScene::kHalfWidth, y = SweepScene::kRestY;
  // Gives 4.054, with the right side of the box at 4.504, which is 0.004 inside the wall.
  const float leaning = 4.5f - h + 0.004f;  // pressed into the wall as a body at rest is
  // The dash must end with the box's side no more than 0.1 from the wall face at 4.5: 4.5 - 0.45 =
  // 4.05 at most and 3.95 at least. A slight overlap, as with the floor or the leaning rows, must
  // not block a move along or away from a surface, whereas a start deep inside a wall allows no
  // move at all.
  const std::vector<SweepRow> rows = {
      {"a dash at the wall stops just short of it", {0, y}, {10, 0}, 4.4f - h, 4.5f - h, y, y},
      {"the floor it stands on does not stop it", {0, y}, {3, 0}, 3, 3, y, y},
      {"a wall thinner than the sampling is not skipped",
       {0, y},
       {-10, 0},
       -4.95f + h,
       -4.85f + h,
       y,
       y},
      {"leaning on a wall, it moves away freely",
       {leaning, y},
       {-2, 0},
       leaning - 2,
       leaning - 2,
       y,
       y},
      {"leaning on a wall, it goes no further into it",
       {leaning, y},
       {2, 0},
       leaning - 0.06f,
       leaning,
       y,
       y},
      {"starting inside a wall, it stays where it is", {5, y}, {-3, 0}, 5, 5, y, y},
      {"falling onto the ground, it stops on top", {0, 3}, {0, -5}, 0, 0, 1.0f, 1.06f},
      {"no move, no change", {1, y}, {0, 0}, 1, 1, y, y},
  };
  SweepScene s;
  for (const SweepRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Vec2 end = s.p.sweep(s.mover, row.from, row.by);
    // The margin on both sides only absorbs float rounding; the allowed range itself is in the
    // row.
    EXPECT_GE(end.x, row.minX - 1e-4f);
    EXPECT_LE(end.x, row.maxX + 1e-4f);
    EXPECT_GE(end.y, row.minY - 1e-4f);
    EXPECT_LE(end.y, row.maxY + 1e-4f);
  }
}

TEST(PhysicsSweep, PassesWhatTheFighterPassesAnyway) {
  Physics p{{0.0f, 0.0f}};
  constexpr int kOneWay = 3, kOther = 4;
  p.setLayerOneWay(kOneWay, true);
  // The mover is on layer 1, so the body on kOther is one it would not collide with in a step
  // either.
  p.setLayersCollide(1, kOther, false);
  addGround(p);
  // This body and the ones after it stand in the mover's path at x = 2 to 6, each passable for a
  // different reason. A single one treated as a wall would stop the sweep short of 8.
  addBody(p, ref(2), BodyKind::Static, {2.0f, 1.0f}, boxDef({0.5f, 2.0f}, {}, /*trigger=*/true));
  addBody(p, ref(3), BodyKind::Dynamic, {3.0f, 1.0f}, boxDef({0.5f, 2.0f}));
  addBody(p, ref(4), BodyKind::Static, {4.0f, 1.0f}, boxDef({0.5f, 2.0f}), kOneWay);
  addBody(p, ref(5), BodyKind::Static, {5.0f, 1.0f}, boxDef({0.5f, 2.0f}), kOther);
  const BodyId disabled = addBody(p, ref(6), BodyKind::Static, {6.0f, 1.0f}, boxDef({0.5f, 2.0f}));
  p.setColliderEnabled(disabled, 0, false);
  const BodyId mover =
      addBody(p, ref(1), BodyKind::Dynamic, {0.0f, 0.995f}, boxDef({0.9f, 2.0f}), /*layer=*/1);
  // Exact equality: a sweep that nothing stops returns from + by.
  EXPECT_EQ(p.sweep(mover, {0.0f, 0.995f}, {8.0f, 0.0f}), (Vec2{8.0f, 0.995f}))
      << "triggers, moving bodies, jump-through and ignored layers, disabled colliders";

  // A kinematic block is a wall like a static one; switched to moving it is
  // passed, and back again it stops the mover once more.
  const BodyId block = addBody(p, ref(7), BodyKind::Kinematic, {10.0f, 1.0f}, boxDef({0.5f, 2.0f}));
  // The block's near face is at 10 - 0.25, and the mover's half width of 0.45 comes off that, so
  // its centre may reach 9.3 at most.
  EXPECT_LT(p.sweep(mover, {8.0f, 0.995f}, {4.0f, 0.0f}).x, 10.0f - 0.25f - 0.45f + 1e-4f);
  p.setKind(block, BodyKind::Dynamic);
  EXPECT_EQ(p.sweep(mover, {8.0f, 0.995f}, {4.0f, 0.0f}), (Vec2{12.0f, 0.995f}));
  p.setKind(block, BodyKind::Kinematic);
  // Setting the same kind again must change nothing. If the switch kept a record of walls, a
  // repeated call could otherwise enter or remove the block twice.
  p.setKind(block, BodyKind::Kinematic);
  EXPECT_LT(p.sweep(mover, {8.0f, 0.995f}, {4.0f, 0.0f}).x, 10.0f - 0.25f - 0.45f + 1e-4f);

  // Nothing to stop: no such body, or a body without a solid collider.
  EXPECT_EQ(p.sweep(999, {0.0f, 0.0f}, {20.0f, 0.0f}), (Vec2{20.0f, 0.0f}));
  // The mover's only collider is off, so it has no shape that the block could stop.
  p.setColliderEnabled(mover, 0, false);
  EXPECT_EQ(p.sweep(mover, {8.0f, 0.995f}, {4.0f, 0.0f}), (Vec2{12.0f, 0.995f}));
}

// A fighter held against a wall asks the same sweep frame after frame, and the
// answer is kept: asked again after anything it could meet has changed, it
// must answer afresh.
TEST(PhysicsSweep, AskedAgainItSeesWhatChangedSince) {
  constexpr int kMoverLayer = 1, kIgnored = 4;
  constexpr Vec2 kFrom{8.0f, 0.995f}, kBy{4.0f, 0.0f};
  // The centre can get no further than 9.3 when the wall stands; without it the sweep ends at 8 +
  // 4 = 12, so the two outcomes are far apart.
  const float stopped = 10.0f - 0.25f - 0.45f + 1e-4f;  // short of the wall at x 10
  struct Row {
    std::string name;
    BodyKind wallKind;
    // When false, the world starts with nothing in the way and the change callback receives
    // kNoBody as the wall.
    bool wallAtFirst;
    std::function<void(Physics&, BodyId wall, BodyId mover)> change;
    bool blockedAfter;
  };
  // Each change reaches the answer by a different route: the wall's place, existence, state, layer
  // or kind, the rules between layers, or the mover itself. A kept answer has to be dropped for
  // each of them.
  const std::vector<Row> rows = {
      {"the wall was moved away", BodyKind::Static, true,
       [](Physics& p, BodyId w, BodyId) {
         p.setTransform(w, {30.0f, 1.0f}, 0.0f);
       },
       false},
      {"the wall was removed", BodyKind::Static, true,
       [](Physics& p, BodyId w, BodyId) { p.destroyBody(w); }, false},
      {"the wall was disabled", BodyKind::Static, true,
       [](Physics& p, BodyId w, BodyId) { p.setBodyEnabled(w, false); }, false},
      {"the wall's collider was switched off", BodyKind::Static, true,
       [](Physics& p, BodyId w, BodyId) { p.setColliderEnabled(w, 0, false); }, false},
      {"the wall turned into a trigger", BodyKind::Static, true,
       [](Physics& p, BodyId w, BodyId) { p.setColliderTrigger(w, 0, true); }, false},
      {"the wall went to an ignored layer", BodyKind::Static, true,
       [](Physics& p, BodyId w, BodyId) { p.setLayer(w, kIgnored); }, false},
      {"the layers stopped meeting", BodyKind::Static, true,
       [](Physics& p, BodyId, BodyId) { p.setLayersCollide(kMoverLayer, 0, false); }, false},
      {"the wall's layer became jump-through", BodyKind::Static, true,
       [](Physics& p, BodyId, BodyId) { p.setLayerOneWay(0, true); }, false},
      {"a kinematic wall slid away in a step", BodyKind::Kinematic, true,
       [](Physics& p, BodyId w, BodyId) {
         // Half a second at 20 lifts the wall by 10 units to y = 11, above the mover. No setter
         // touches its position, so the step itself has to make the kept answer stale.
         p.setVelocity(w, {0.0f, 20.0f});
         p.step(0.5f);
       },
       false},
      {"a wall was put in the way", BodyKind::Static, false,
       [](Physics& p, BodyId, BodyId) {
         addBody(p, ref(8), BodyKind::Static, {10.0f, 1.0f}, boxDef({0.5f, 2.0f}));
       },
       true},
      {"the wall was made static again", BodyKind::Kinematic, true,
       [](Physics& p, BodyId w, BodyId) {
         // Goes through Dynamic on the way, so the wall stops counting as one and then counts
         // again; the end result must still block.
         p.setKind(w, BodyKind::Dynamic);
         p.setKind(w, BodyKind::Static);
       },
       true},
      {"the mover's collider was switched off", BodyKind::Static, true,
       [](Physics& p, BodyId, BodyId m) { p.setColliderEnabled(m, 0, false); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Physics p{{0.0f, 0.0f}};
    p.setLayersCollide(kMoverLayer, kIgnored, false);
    addGround(p);
    const BodyId wall = row.wallAtFirst
                            ? addBody(p, ref(7), row.wallKind, {10.0f, 1.0f}, boxDef({0.5f, 2.0f}))
                            : kNoBody;
    const BodyId mover =
        addBody(p, ref(1), BodyKind::Dynamic, kFrom, boxDef({0.9f, 2.0f}), kMoverLayer);
    const float first = p.sweep(mover, kFrom, kBy).x;
    // The repeated question is what may be served from the kept answer, so it has to be asked
    // before the change is made.
    EXPECT_EQ(p.sweep(mover, kFrom, kBy).x, first) << "asked twice, the same answer";
    // Confirms the starting situation, so that a row cannot pass merely because the wall never
    // blocked.
    EXPECT_EQ(first < stopped, row.wallAtFirst);
    row.change(p, wall, mover);
    const Vec2 end = p.sweep(mover, kFrom, kBy);
    if (row.blockedAfter)
      EXPECT_LT(end.x, stopped);
    else
      EXPECT_EQ(end, kFrom + kBy);
  }
}

TEST(PhysicsSweep, StaticBoundsBoxTheFixedGeometryOnTheMaskedLayers) {
  Physics p{{0.0f, 0.0f}};
  // No fixed geometry gives an empty result rather than a box of zero size.
  EXPECT_FALSE(p.staticBounds(kAllLayers).has_value());
  addBody(p, ref(1), BodyKind::Static, {0.0f, -9.5f}, boxDef({37.0f, 3.0f}), 8);  // floor
  addBody(p, ref(2), BodyKind::Static, {-19.0f, 4.0f}, boxDef({1.0f, 30.0f}), 8);
  addBody(p, ref(3), BodyKind::Static, {19.0f, 4.0f}, boxDef({1.0f, 30.0f}), 8);
  // Not fixed geometry, or not on the mask.
  addBody(p, ref(4), BodyKind::Dynamic, {40.0f, 0.0f}, boxDef({1.0f, 1.0f}), 8);
  addBody(p, ref(5), BodyKind::Kinematic, {-40.0f, 0.0f}, boxDef({1.0f, 1.0f}), 8);
  addBody(p, ref(6), BodyKind::Static, {0.0f, -40.0f}, boxDef({1.0f, 1.0f}, {}, true), 8);
  addBody(p, ref(7), BodyKind::Static, {0.0f, 40.0f}, circleDef(1.0f), 17);
  // Static, solid and on the right layer, but disabled below; if it counted, the top would be at
  // 60.5 instead of 19.
  const BodyId off = addBody(p, ref(8), BodyKind::Static, {0.0f, 60.0f}, boxDef({1.0f, 1.0f}), 8);
  p.setColliderEnabled(off, 0, false);

  // The side walls set all four limits: x from -19 - 0.5 to 19 + 0.5, and y from 4 - 15 = -11 to 4
  // + 15 = 19. The floor's bottom is at -11 as well.
  const auto box = p.staticBounds(layerBit(8));
  ASSERT_TRUE(box.has_value());
  EXPECT_NEAR(box->min.x, -19.5f, 1e-4f);
  EXPECT_NEAR(box->max.x, 19.5f, 1e-4f);
  EXPECT_NEAR(box->min.y, -11.0f, 1e-4f);
  EXPECT_NEAR(box->max.y, 19.0f, 1e-4f);
  // Adding layer 17 to the mask brings in the circle at y = 40 with radius 1, so only the top
  // moves, to 41.
  const auto all = p.staticBounds(layerBit(8) | layerBit(17));
  ASSERT_TRUE(all.has_value());
  EXPECT_NEAR(all->max.y, 41.0f, 1e-4f) << "a circle counts by its radius";
}

// ---------------------------------------------------------------------------
// Motion

struct ForceRow {
  ForceMode mode;
  // An impulse shows in the velocity right after the call, while a force waits for the step.
  bool immediate;  // velocity changes before the step
  bool scaledByDt;
};

TEST(PhysicsMotion, ImpulseAndForceModes) {
  const std::vector<ForceRow> rows = {
      {ForceMode::Impulse, true, false},
      {ForceMode::Force, false, true},
  };
  const Vec2 push{4.0f, -2.0f};
  for (const ForceRow& row : rows) {
    SCOPED_TRACE(row.mode == ForceMode::Impulse ? "impulse" : "force");
    Physics p{{0.0f, 0.0f}};
    const BodyId id = addBody(p, ref(1), BodyKind::Dynamic, {}, boxDef({1.0f, 2.0f}));
    const float m = p.mass(id);
    ASSERT_NEAR(m, 2.0f, 1e-4f);
    // With a mass of 2 the impulse gives (4, -2) / 2 = (2, -1). The force acts for one step of
    // 0.02 s and gives (0.04, -0.02).
    const Vec2 dv = push * ((row.scaledByDt ? kDt : 1.0f) / m);

    p.addForce(id, push, row.mode);
    const Vec2 before = p.velocity(id);
    EXPECT_NEAR(before.x, row.immediate ? dv.x : 0.0f, 1e-5f);
    EXPECT_NEAR(before.y, row.immediate ? dv.y : 0.0f, 1e-5f);
    for (int i = 0; i < 3; ++i) {  // the change is made once, then carried
      p.step(kDt);
      EXPECT_NEAR(p.velocity(id).x, dv.x, 1e-5f) << "step " << i;
      EXPECT_NEAR(p.velocity(id).y, dv.y, 1e-5f) << "step " << i;
    }
  }
}

TEST(PhysicsMotion, KinematicSwitch) {
  Physics p;
  addGround(p);
  const BodyId id = addBody(p, ref(1), BodyKind::Dynamic, {0.0f, 5.0f}, boxDef({1.0f, 1.0f}));
  // Gives the body a falling velocity first, so the switch is made on a moving body.
  p.step(kDt);
  ASSERT_LT(p.velocity(id).y, 0.0f);

  p.setKind(id, BodyKind::Kinematic);
  EXPECT_EQ(p.kind(id), BodyKind::Kinematic);
  // A kinematic body reports no mass; the mass has to come back when it turns dynamic again.
  EXPECT_EQ(p.mass(id), 0.0f);
  p.setVelocity(id, {1.0f, -5.0f});
  const Vec2 start = p.position(id);
  // Two seconds at (1, -5) is a path of exactly (2, -10), which takes the box from about y = 5
  // down through the ground.
  stepN(p, 100);  // ignores gravity and passes through the static ground
  EXPECT_EQ(p.velocity(id), (Vec2{1.0f, -5.0f}));
  EXPECT_NEAR(p.position(id).x, start.x + 2.0f, 1e-3f);
  EXPECT_NEAR(p.position(id).y, start.y - 10.0f, 1e-3f);

  p.setKind(id, BodyKind::Dynamic);
  EXPECT_EQ(p.kind(id), BodyKind::Dynamic);
  EXPECT_GT(p.mass(id), 0.0f);
  // Clears the speed kept from the kinematic phase, so a downward velocity after the next step can
  // only come from gravity.
  p.setVelocity(id, {0.0f, 0.0f});
  p.step(kDt);
  EXPECT_LT(p.velocity(id).y, 0.0f);
}

TEST(PhysicsMotion, SetTransformTakesEffectBeforeTheNextStep) {
  Physics p{{0.0f, 0.0f}};
  const BodyId id = addBody(p, ref(1), BodyKind::Dynamic, {}, boxDef({2.0f, 1.0f}));
  // The turn is applied although the body has fixed rotation, which keeps the simulation from
  // turning it but not the caller.
  p.setTransform(id, {3.0f, 4.0f}, 90.0f);
  EXPECT_EQ(p.position(id), (Vec2{3.0f, 4.0f}));
  EXPECT_NEAR(p.rotation(id), 90.0f, 1e-4f);
  // Standing on end, the box now reaches up to y = 5.
  const auto hit = p.lineCast({3.0f, 10.0f}, {3.0f, 0.0f});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, ref(1));
  EXPECT_NEAR(hit->point.y, 5.0f, 1e-4f);
  // No step has been made, so these queries show that the lookup structures moved with the body:
  // found at the new place, gone from the old one.
  EXPECT_EQ(p.overlapCircle({3.0f, 4.0f}, 0.1f), refs({1}));
  EXPECT_TRUE(p.overlapCircle({0.0f, 0.0f}, 0.1f).empty());
}

TEST(PhysicsMotion, TeleportsWakeSleepingBodies) {
  // Move the sleeping body into the air, or its ground out from under it:
  // either way it must fall.
  for (bool moveGround : {false, true}) {
    SCOPED_TRACE(moveGround ? "ground moved" : "body moved");
    Physics p;
    const BodyId ground = addGround(p);
    const BodyId body = addBody(p, ref(1), BodyKind::Dynamic, {0.0f, 0.5f}, boxDef({1.0f, 1.0f}));
    stepN(p, 100);  // well past the time it takes to fall asleep
    const float y0 = p.position(body).y;
    if (moveGround) {
      // The body itself is not touched in this case, so the ground's move has to wake whatever was
      // resting on it.
      p.setTransform(ground, {0.0f, -20.0f}, 0.0f);
    } else {
      p.setTransform(body, {0.0f, 5.0f}, 0.0f);
    }
    // Read after the move, so it is 5 for the moved body and unchanged for the one whose ground
    // was taken away.
    const float yTeleported = p.position(body).y;
    stepN(p, 5);
    EXPECT_LT(p.velocity(body).y, 0.0f);
    EXPECT_LT(p.position(body).y, yTeleported);
    if (moveGround) {
      EXPECT_LT(p.position(body).y, y0);
    }
  }
}

TEST(PhysicsMotion, RotationAndAngularVelocityInDegrees) {
  Physics p{{0.0f, 0.0f}};
  BodyDef def;
  // addBody would fix the rotation unless told otherwise; the body has to be free to spin here.
  def.fixedRotation = false;
  const BodyId id = p.createBody(ref(1), def, {}, 30.0f, 0);
  p.addCollider(id, circleDef(0.5f));
  EXPECT_NEAR(p.rotation(id), 30.0f, 1e-4f);
  p.setAngularVelocity(id, 90.0f);
  EXPECT_NEAR(p.angularVelocity(id), 90.0f, 1e-3f);
  // 30 degrees plus one second at 90 degrees per second makes 120.
  stepN(p, 50);  // one second
  EXPECT_NEAR(p.rotation(id), 120.0f, 1e-2f);
}

TEST(PhysicsMotion, GravityScaleAndWorldGravity) {
  Physics p;
  EXPECT_EQ(p.gravity(), (Vec2{0.0f, -30.0f}));
  const BodyId floating = addBody(p, ref(1), BodyKind::Dynamic, {0.0f, 10.0f}, circleDef(0.5f));
  p.setGravityScale(floating, 0.0f);
  stepN(p, 50);  // long enough to fall asleep
  EXPECT_EQ(p.velocity(floating).y, 0.0f);
  // The floating body may be asleep by now, so changing its scale has to wake it; half of 30 over
  // one step gives -0.3.
  p.setGravityScale(floating, 0.5f);
  p.step(kDt);
  EXPECT_NEAR(p.velocity(floating).y, -15.0f * kDt, 1e-4f);

  p.setGravityScale(floating, 1.0f);
  // Starts again from rest, so the velocity below is the work of the new gravity alone: 5 * 0.02 =
  // 0.1 to the right and nothing downwards.
  p.setVelocity(floating, {});
  p.setGravity({5.0f, 0.0f});
  EXPECT_EQ(p.gravity(), (Vec2{5.0f, 0.0f}));
  p.step(kDt);
  EXPECT_NEAR(p.velocity(floating).x, 5.0f * kDt, 1e-4f);
  EXPECT_NEAR(p.velocity(floating).y, 0.0f, 1e-6f);
}

// ---------------------------------------------------------------------------
// Lifetime

TEST(PhysicsLifetime, DestroyedBodyLeavesNoPendingContacts) {
  for (bool destroyZone : {false, true}) {
    SCOPED_TRACE(destroyZone ? "zone destroyed" : "visitor destroyed");
    TriggerScene s;
    // A second visitor whose contact must survive the first one's removal.
    const BodyId bystander =
        addBody(s.p, ref(5), BodyKind::Dynamic, {0.5f, 0.5f}, circleDef(0.25f));
    s.enter();
    s.p.step(kDt);
    // Destroyed between the step and the take, while its contact is still waiting in the list.
    s.p.destroyBody(destroyZone ? s.zone : s.visitor);
    const auto began = s.p.takeBeganTriggers();
    // With the zone gone both pending contacts lose a partner and must be dropped; with the
    // visitor gone only its own is.
    if (destroyZone) {
      EXPECT_TRUE(began.empty());
    } else {
      ASSERT_EQ(began.size(), 1u);
      EXPECT_EQ(began[0].other, ref(5));
    }
    // A new body taking the freed id is not mistaken for the old one.
    addBody(s.p, ref(7), BodyKind::Dynamic, {-20.0f, 0.0f}, circleDef(0.25f));
    // The bystander's contact was already reported and the new body is far away, so nothing may
    // begin in these steps.
    stepN(s.p, 3);
    EXPECT_TRUE(s.p.takeBeganTriggers().empty());
    EXPECT_TRUE(s.p.exists(bystander));
  }
}

TEST(PhysicsLifetime, DestroyedBodyIsGoneEverywhere) {
  Physics p;
  const BodyId ground = addGround(p);
  const BodyId crate = addBody(p, ref(2), BodyKind::Dynamic, {0.0f, 0.5f}, boxDef({1.0f, 1.0f}));
  EXPECT_NE(ground, kNoBody);
  EXPECT_NE(crate, kNoBody);
  EXPECT_NE(ground, crate);
  stepN(p, 100);

  p.destroyBody(ground);
  EXPECT_FALSE(p.exists(ground));
  // A destroyed body answers with a default ObjectRef instead of its former owner.
  EXPECT_EQ(p.owner(ground), ObjectRef{});
  EXPECT_FALSE(p.lineCast({0.0f, -0.2f}, {0.0f, -5.0f}).has_value());
  // The crate has to fall more than 0.5 to get below zero; ten steps cover about 0.6.
  stepN(p, 10);
  EXPECT_LT(p.position(crate).y, 0.0f) << "the sleeping crate falls once its ground is gone";
}

TEST(PhysicsLifetime, UnknownIdsAreHarmless) {
  Physics p;
  const BodyId gone = addBody(p, ref(1), BodyKind::Dynamic, {1.0f, 2.0f}, circleDef(0.5f));
  p.destroyBody(gone);
  // Three ways for an id to be wrong: the "no body" value, an id whose body was destroyed, and one
  // that was never handed out.
  for (BodyId id : {kNoBody, gone, BodyId{42}}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(p.exists(id));
    // -1 stands for "not added", so a caller can tell it from a real index, which starts at 0.
    EXPECT_EQ(p.addCollider(id, circleDef(0.5f)), -1);
    EXPECT_EQ(p.colliderCount(id), 0);
    EXPECT_FALSE(p.colliderEnabled(id, 0));
    EXPECT_EQ(p.position(id), Vec2{});
    // The calls from here to the end of the loop have no result to check; they must simply do
    // nothing on a body that is not there.
    p.setVelocity(id, {1.0f, 1.0f});
    p.addForce(id, {1.0f, 1.0f}, ForceMode::Impulse);
    p.setTransform(id, {3.0f, 3.0f}, 0.0f);
    p.destroyBody(id);
  }
  const BodyId live = addBody(p, ref(2), BodyKind::Dynamic, {}, circleDef(0.5f));
  EXPECT_FALSE(p.colliderEnabled(live, 5));
  // An invalid index on a living body is ignored and must not fall back to collider 0.
  p.setColliderEnabled(live, -1, false);
  EXPECT_TRUE(p.colliderEnabled(live, 0));
}

// ---------------------------------------------------------------------------
// Values a behaviour may compute from bad data: none may reach Box2D as they
// are (it asserts on a non-finite value, or overflows on huge squares later).

TEST(PhysicsBounds, NonFiniteAndHugeValuesKeepTheWorldFinite) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each case pushes one kind of bad value through one setter. 3e38 is finite but close to the
  // largest float, so a mere check for finiteness would let it through, and squaring it would
  // overflow.
  struct Case {
    const char* label;
    std::function<void(Physics&, BodyId)> apply;
  };
  const Case cases[] = {
      {"infinite position",
       [&](Physics& p, BodyId b) {
         p.setTransform(b, {inf, 0.0f}, 0.0f);
       }},
      {"NaN position and angle",
       [&](Physics& p, BodyId b) {
         p.setTransform(b, {nan, nan}, nan);
       }},
      {"huge position",
       [&](Physics& p, BodyId b) {
         p.setTransform(b, {3e38f, -3e38f}, 1e30f);
       }},
      {"infinite velocity",
       [&](Physics& p, BodyId b) {
         p.setVelocity(b, {-inf, inf});
       }},
      {"NaN spin", [&](Physics& p, BodyId b) { p.setAngularVelocity(b, nan); }},
      {"infinite force",
       [&](Physics& p, BodyId b) {
         p.addForce(b, {inf, nan}, ForceMode::Force);
       }},
      {"huge impulse",
       [&](Physics& p, BodyId b) {
         p.addForce(b, {3e38f, 3e38f}, ForceMode::Impulse);
       }},
      {"infinite gravity",
       [&](Physics& p, BodyId) {
         p.setGravity({0.0f, -inf});
       }},
      {"NaN gravity scale", [&](Physics& p, BodyId b) { p.setGravityScale(b, nan); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new world per case, so that a spoiled gravity or position cannot affect the next one.
    Physics p;
    addGround(p);
    // Free to rotate, so bad angles and spins can reach the rotation that is checked at the end.
    const BodyId box =
        addBody(p, ref(1), BodyKind::Dynamic, {0.0f, 2.0f}, circleDef(0.5f), 0, false);
    c.apply(p, box);
    // Enough steps for a bad value that slipped in to spread from velocity into position and
    // rotation.
    stepN(p, 30);
    const Vec2 at = p.position(box), v = p.velocity(box);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << at.x << ", " << at.y;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << v.x << ", " << v.y;
    EXPECT_TRUE(std::isfinite(p.rotation(box)));
  }
  // Shapes from values past any size: a body Box2D can still weigh.
  Physics p;
  BodyDef def;
  def.kind = BodyKind::Dynamic;
  // Here the bad values come in through creation and not through a setter, for the body's place
  // and angle as well as for its colliders.
  const BodyId odd = p.createBody(ref(2), def, {nan, inf}, inf, 0);
  p.addCollider(odd, boxDef({nan, -inf}));
  p.addCollider(odd, circleDef(inf));
  stepN(p, 5);
  // Zero or an infinite mass would break later divisions by it, so the shapes have to be brought
  // down to a usable size.
  EXPECT_TRUE(std::isfinite(p.mass(odd)) && p.mass(odd) > 0.0f);
}

// ---------------------------------------------------------------------------
// Apart layers: shots kept out of the shared broad phase

// The same little arena twice, its shots kept apart in one of them: a fighter
// walking to and fro on the ground, with a head trigger carried along by hand,
// a wall, a saw shuttled by hand, a trigger zone; and a stream of shots flown
// by hand that stop where a line cast meets something, some of them switched
// off, hidden and shown, or left standing.
struct ApartArena {
  static constexpr int kShot = 15, kFighter = 9, kHead = 13, kWall = 8, kSaw = 18, kZone = 3;
  Physics p;
  BodyId fighter, head, saw;
  // Runs parallel to age: entry i of both belongs to the same shot, so they are appended to and
  // erased from together.
  std::vector<BodyId> shots;
  std::vector<int> age;
  // A fixed start value. Both arenas draw the same numbers in the same order, which is what makes
  // them comparable.
  std::uint32_t seed = 12345;
  // Everything else in the arena has an owner below 1000, so the index alone tells a shot from the
  // rest.
  std::uint32_t next = 1000;  // owners of the shots

  explicit ApartArena(bool apart) {
    // Needed in both arenas: without it the layer could not be kept apart, and the shared arena
    // would report shots meeting shots.
    p.setLayersCollide(kShot, kShot, false);
    p.setLayersCollide(kHead, kWall, false);
    p.setLayerApart(kShot, apart);
    addGround(p);
    addBody(p, ref(2), BodyKind::Static, {8.0f, 2.0f}, boxDef({1.0f, 4.0f}), kWall);
    addBody(p, ref(3), BodyKind::Static, {-4.0f, 1.5f}, boxDef({2.0f, 1.0f}, {}, true), kZone);
    fighter = addBody(p, ref(4), BodyKind::Dynamic, {0.0f, 1.0f}, boxDef({0.9f, 2.0f}), kFighter);
    head = addBody(p, ref(5), BodyKind::Kinematic, {0.0f, 1.6f}, boxDef({0.8f, 0.8f}, {}, true),
                   kHead);
    saw = addBody(p, ref(6), BodyKind::Kinematic, {3.0f, 3.0f}, circleDef(0.6f, {}, true), kSaw);
  }
  // A small linear generator whose product wraps around in 32 bits by design. The upper 24 bits
  // divided by 2^24 fit a float exactly and give a value from 0 up to, but not including, 1.
  float random() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  }
  // Leaves the shots out, so a shot's flight is not stopped by another shot or by itself.
  std::uint32_t everythingButShots() const { return kAllLayers & ~layerBit(kShot); }

  // One frame: what moves by hand moves, then the step. Its triggers, each
  // pair once in a fixed order (Box2D lists them in an order of its own).
  std::vector<std::array<std::uint32_t, 4>> frame(int n) {
    // Walks right for 90 frames, then left for 90, at 3 units per second. The vertical part is
    // kept so that walking does not interfere with standing on the ground.
    p.setVelocity(fighter, {(n / 90) % 2 ? -3.0f : 3.0f, p.velocity(fighter).y});
    const Vec2 f = p.position(fighter);
    p.setTransform(head, f + Vec2{0.0f, 0.6f}, 0.0f);
    // Swings between x = 1 and x = 5 around its starting point.
    p.setTransform(saw, {3.0f + 2.0f * std::sin(0.05f * static_cast<float>(n)), 3.0f}, 0.0f);
    for (int k = 0; k < 4; ++k) {
      // Inside braces the arguments are evaluated left to right, so x is drawn before y, and the
      // angle after both. Changing this order changes the whole scene.
      const Vec2 at{-10.0f + 8.0f * random(), 0.2f + 4.0f * random()};
      BodyDef def{.kind = BodyKind::Dynamic, .gravityScale = 0.0f};
      shots.push_back(p.createBody(ref(next++), def, at, 40.0f * random() - 20.0f, kShot));
      p.addCollider(shots.back(), boxDef({0.45f, 0.12f}, {}, true));
      age.push_back(0);
    }
    // There is no increment in the loop header, because erasing moves the next shot into place i;
    // only a surviving shot advances i at the bottom.
    for (std::size_t i = 0; i < shots.size();) {
      const BodyId s = shots[i];
      const int a = ++age[i];
      // A shot lives for 50 frames. At four new ones per frame that levels off at 200 alive at
      // once.
      if (a > 50) {
        p.destroyBody(s);
        shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
        age.erase(age.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      // The choice depends on the body id, so both arenas have to hand out the same ids in the
      // same order for their shots to be treated alike.
      if (a == 20 && s % 5 == 0) p.setColliderEnabled(s, 0, false);
      if (a == 25 && s % 7 == 0) p.setBodyEnabled(s, false);
      // Shown again after five frames without having been taken off its course: in between it was
      // still moved by hand, which a disabled body has to allow.
      if (a == 30 && s % 7 == 0) p.setBodyEnabled(s, true);
      if (a < 35 || s % 3 != 0) {  // every third one stands still for its last frames
        // The factor is pi / 180, so despite its name the value is in radians, as std::cos and
        // std::sin expect.
        const float deg = p.rotation(s) * 0.017453292f;
        const Vec2 from = p.position(s);
        Vec2 to = from + Vec2{std::cos(deg), std::sin(deg)} * 0.35f;
        // A shot that would cross something in this frame is placed on the surface it met, so fast
        // flight does not skip thin things.
        if (auto hit = p.lineCast(from, to, everythingButShots())) to = hit->point;
        p.setTransform(s, to, p.rotation(s));
      }
      ++i;
    }
    p.step(kDt);
    std::vector<std::array<std::uint32_t, 4>> out;
    for (const TriggerContact& t : p.takeBeganTriggers()) {
      std::array<std::uint32_t, 4> row{t.trigger.index,
                                       static_cast<std::uint32_t>(t.triggerCollider), t.other.index,
                                       static_cast<std::uint32_t>(t.otherCollider)};
      // Puts the lower owner index first and carries each collider index along with its owner.
      // Shots have the highest indices, so a shot ends up in the second half of the row.
      if (row[0] > row[2]) row = {row[2], row[3], row[0], row[1]};
      out.push_back(row);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(PhysicsApart, ShotsMeetWhatTheyMetBeforeAndNeverEachOther) {
  ApartArena shared(false), apart(true);
  EXPECT_FALSE(shared.p.layerApart(ApartArena::kShot));
  EXPECT_TRUE(apart.p.layerApart(ApartArena::kShot));
  std::map<std::uint32_t, int> hits;  // by what a shot met
  for (int n = 0; n < 600; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    const auto before = shared.frame(n);
    const auto after = apart.frame(n);
    // Exact equality of the sorted lists: the same pairs, with the same colliders, in the same
    // frame.
    ASSERT_EQ(before, after);
    for (const auto& row : after) {
      // The first owner is the lower one of the pair, so 1000 or more here would mean that both
      // are shots.
      ASSERT_LT(row[0], 1000u) << "a shot met a shot";
      if (row[2] >= 1000u) ++hits[row[0]];
    }
    // Compared without tolerance. Both worlds do the same arithmetic, so any difference means that
    // keeping shots apart has influenced the simulation.
    ASSERT_EQ(shared.p.position(shared.fighter), apart.p.position(apart.fighter));
    for (std::size_t i = 0; i < shared.shots.size(); ++i) {
      ASSERT_EQ(shared.p.position(shared.shots[i]), apart.p.position(apart.shots[i]));
      ASSERT_EQ(shared.p.mass(shared.shots[i]), apart.p.mass(apart.shots[i]));
    }
  }
  // Equal lists would prove little if nothing had been hit, so each kind of target must have met
  // at least one shot during the run.
  for (std::uint32_t owner : {99u, 2u, 3u, 4u, 5u, 6u})  // ground, wall, zone, fighter, head, saw
    EXPECT_GT(hits[owner], 0) << "no shot ever met owner " << owner;
  // The queries see apart colliders as they see the others.
  const Vec2 at = apart.p.position(apart.shots.back());
  EXPECT_EQ(apart.p.overlapCircle(at, 0.5f), shared.p.overlapCircle(at, 0.5f));
  const auto line = [&](Physics& p) {
    return p.lineCast(at - Vec2{3.0f, 0.0f}, at + Vec2{3.0f, 0.0f});
  };
  ASSERT_TRUE(line(apart.p).has_value());
  EXPECT_EQ(line(apart.p)->point, line(shared.p)->point);
}

// A body with apart colliders is weighed as its fixtures would weigh it, and a
// second body of a kind weighs as the first: shapes, offsets, densities, order
// and fixed rotation each count, and a collider rebuilt later moves to the end
// of the order. Each body falls spinning onto the ground, which shows its
// centre of mass and its inertia as well as its mass.
TEST(PhysicsApart, BodiesWeighAsTheirFixturesWouldKindByKind) {
  constexpr int kShot = 15;
  // Takes the definition by value, so the shared shapes above it stay unchanged.
  const auto density = [](ColliderDef d, float v) {
    d.density = v;
    return d;
  };
  const ColliderDef shot = boxDef({0.45f, 0.12f}, {}, true);
  const ColliderDef solid = boxDef({1.0f, 0.5f});
  const ColliderDef ball = circleDef(0.4f, {0.6f, 0.0f}, true);
  struct Kind {
    const char* name;
    bool fixedRotation;
    std::vector<ColliderDef> colliders;
    bool rebuildFirst = false;  // collider 0 made again after the others
  };
  // Neighbouring rows differ in one respect, such as density, fixed rotation, order or the
  // rebuild, so taking one kind for another would show as a wrong weight or motion.
  const std::vector<Kind> kinds = {
      {"a lone trigger", true, {shot}},
      {"the same, denser", true, {density(shot, 3.0f)}},
      {"a trigger circle off centre", false, {circleDef(0.3f, {0.2f, 0.1f}, true)}},
      {"solid, then a trigger off centre", false, {solid, ball}},
      {"the same, not turning", true, {solid, ball}},
      {"the trigger first", false, {ball, solid}},
      {"a weightless trigger", false, {solid, density(ball, 0.0f)}},
      {"three, the first rebuilt", false, {density(ball, 2.0f), shot, solid}, true},
      {"three, as made", false, {density(ball, 2.0f), shot, solid}},
  };
  struct Arena {
    Physics p;
    std::vector<BodyId> bodies;
    explicit Arena(bool apart) {
      p.setLayersCollide(kShot, kShot, false);
      p.setLayerApart(kShot, apart);
      addGround(p);
    }
  };
  Arena shared(false), apart(true);
  ASSERT_TRUE(apart.p.layerApart(kShot));
  for (Arena* a : {&shared, &apart}) {
    // The second round makes each kind again, so a result remembered from the first body of that
    // kind is put to use and compared too.
    for (int copy = 0; copy < 2; ++copy) {
      for (std::size_t k = 0; k < kinds.size(); ++k) {
        const Kind& kind = kinds[k];
        BodyDef def{.kind = BodyKind::Dynamic, .fixedRotation = kind.fixedRotation};
        // Three units between neighbours; the largest shapes stay clear of each other, and the
        // layer does not meet itself anyway.
        const Vec2 at{3.0f * static_cast<float>(a->bodies.size()), 2.0f};
        const BodyId id = a->p.createBody(ref(static_cast<std::uint32_t>(10 + a->bodies.size())),
                                          def, at, 10.0f, kShot);
        for (const ColliderDef& c : kind.colliders) a->p.addCollider(id, c);
        if (kind.rebuildFirst) {
          // Toggling away and back leaves the collider's settings as they were but has it made
          // anew, behind the others.
          a->p.setColliderTrigger(id, 0, false);
          a->p.setColliderTrigger(id, 0, true);
        }
        a->p.setAngularVelocity(id, 90.0f);
        a->bodies.push_back(id);
      }
    }
  }
  const auto check = [&](int step) {
    for (std::size_t i = 0; i < shared.bodies.size(); ++i) {
      // Bodies were added round by round, so the remainder gives the kind and the quotient the
      // copy. With nine kinds, body 11 is kind 2 of copy 1.
      SCOPED_TRACE(std::string(kinds[i % kinds.size()].name) + ", copy " +
                   std::to_string(i / kinds.size()) + ", step " + std::to_string(step));
      const BodyId s = shared.bodies[i], a = apart.bodies[i];
      // Exact comparison, so even the order in which the parts of the mass are added up as floats
      // has to match.
      ASSERT_EQ(shared.p.mass(s), apart.p.mass(a));
      ASSERT_EQ(shared.p.position(s), apart.p.position(a));
      ASSERT_EQ(shared.p.rotation(s), apart.p.rotation(a));
      ASSERT_EQ(shared.p.angularVelocity(s), apart.p.angularVelocity(a));
    }
  };
  // Compares the bodies before any step, so a wrong mass is seen directly and not only through the
  // motion it causes.
  check(0);
  for (int n = 1; n <= 90; ++n) {
    shared.p.step(kDt);
    apart.p.step(kDt);
    check(n);
  }
  // The kinds do differ, so that weighing one as another would show above.
  EXPECT_NE(apart.p.mass(apart.bodies[0]), apart.p.mass(apart.bodies[1]));
  EXPECT_NE(apart.p.rotation(apart.bodies[3]), apart.p.rotation(apart.bodies[4]));
}

TEST(PhysicsApart, OnlyLayersMeetingNoApartLayerAreKeptApart) {
  Physics p({0.0f, 0.0f});
  // This is a request that is remembered; layerApart tells whether it is in force, which changes
  // with the layer matrix without another call.
  p.setLayerApart(4, true);
  EXPECT_FALSE(p.layerApart(4)) << "it meets itself";
  p.setLayersCollide(4, 4, false);
  EXPECT_TRUE(p.layerApart(4));
  p.setLayerApart(5, true);
  // Layer 5 no longer meets itself, but two apart layers that meet each other cannot both be kept
  // out of the broad phase, so neither is for now.
  p.setLayersCollide(5, 5, false);
  EXPECT_FALSE(p.layerApart(4) || p.layerApart(5)) << "4 and 5 meet";
  p.setLayersCollide(4, 5, false);
  EXPECT_TRUE(p.layerApart(4) && p.layerApart(5));

  // Two overlapping triggers, one on each: nothing until the layers meet again,
  // which takes them back into the shared broad phase.
  addBody(p, ref(1), BodyKind::Dynamic, {0.0f, 0.0f}, boxDef({1, 1}, {}, true), 4);
  // Overlaps the first box by 0.8 in x, so only the layer rules decide whether the pair is
  // reported.
  const BodyId b = addBody(p, ref(2), BodyKind::Dynamic, {0.2f, 0.0f}, boxDef({1, 1}, {}, true), 5);
  stepN(p, 2);
  EXPECT_TRUE(p.takeBeganTriggers().empty());
  p.setLayersCollide(4, 5, true);
  p.step(kDt);
  EXPECT_EQ(p.takeBeganTriggers().size(), 1u);
  // A solid collider on an apart layer stays in the shared broad phase and
  // meets the apart triggers there.
  p.setLayersCollide(4, 5, false);
  // Body b becomes solid and moves to layer 6, which still meets layer 4 by default, so the next
  // step has a new pair of one solid and one apart trigger.
  p.setColliderTrigger(b, 0, false);
  p.setLayer(b, 6);
  p.step(kDt);
  const auto began = p.takeBeganTriggers();
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0].trigger, ref(1));
  EXPECT_EQ(began[0].other, ref(2));
}
}  // namespace
}  // namespace brawl
