// The arena hazards: saws hurt once per touch, holes kill bodies outright,
// neither touches a fighter waiting to respawn nor takes sides; shuttling
// platforms run between their end points and carry who stands on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "hazards/hazards.h"
#include "match_rig.h"

namespace brawl::matchtest {
namespace {

constexpr int kHazardLayer = 18;
constexpr float kSawDamage = 10.0f;

struct HazardRig : MatchRig {
  HazardRig() {
    for (const char* name : {"Hit0", "Hit1", "Hit2", "Hit3"}) {
      ObjectSpec fx;
      fx.name = name;
      w.addTemplate(name, fx);
    }
  }
  // A saw of radius 0.4 at `at`. Saws are dynamic bodies, so heads (kinematic
  // parts of their fighters) touch them too.
  Saw& saw(Vec2 at) {
    GameObject& o = w.create("Saw");
    o.setLayer(kHazardLayer);
    o.setPosition(at);
    o.addBody({.kind = BodyKind::Dynamic, .gravityScale = 0.0f},
              {{.shape = ColliderDef::Shape::Circle, .radius = 0.4f, .trigger = true}});
    Saw& s = o.add<Saw>();
    s.Speed = 360.0f;
    s.Damage = kSawDamage;
    s.EffectDamaeg = {{"Hit0"}, {"Hit1"}, {"Hit2"}, {"Hit3"}};
    return s;
  }
  // A hole, a 2 x 0.6 trigger box at `at`; dynamic, so heads touch it too.
  GameObject& hole(Vec2 at) {
    GameObject& o = w.create("Hole");
    o.setLayer(kHazardLayer);
    o.setPosition(at);
    o.addBody({.kind = BodyKind::Dynamic, .gravityScale = 0.0f},
              {{.size = {2.0f, 0.6f}, .trigger = true}});
    o.add<Hole>();
    return o;
  }
  // Steps the fighter away and back onto where it stood.
  void stepOffAndBack(int slot) {
    const Vec2 at = body[slot]->position();
    place(slot, at + Vec2{0.0f, 10.0f});
    frames(3);
    place(slot, at);
    frames(3);
  }
  int count(std::string_view name) const {
    int n = 0;
    for (auto* o : w.objects()) n += o->name() == name;
    return n;
  }
};

// ---- saws

TEST(Saw, SpinsAtItsSpeed) {
  HazardRig rig;
  Saw& s = rig.saw({0.0f, 50.0f});
  rig.seconds(0.5);
  EXPECT_NEAR(s.object().rotation(), 180.0f, 1.0f);
}

TEST(Saw, AFighterRestingAgainstItIsHurtOncePerTouchThatBegins) {
  HazardRig rig;
  rig.saw({10.0f, -1.2f});  // against slot 1's feet, clear of its head
  rig.seconds(2.0);
  EXPECT_EQ(rig.lost(1), kSawDamage);
  EXPECT_EQ(rig.count("Hit1"), 1);
  rig.stepOffAndBack(1);
  EXPECT_EQ(rig.lost(1), 2 * kSawDamage);
}

TEST(Saw, BodyAndHeadAreTouchesOfTheirOwn) {
  HazardRig rig;
  rig.saw({20.0f, 0.6f});  // where slot 2's head sits inside its body
  rig.seconds(0.5);
  EXPECT_EQ(rig.lost(2), 2 * kSawDamage);
  EXPECT_EQ(rig.count("Hit2"), 2);
}

TEST(Saw, TakesNoSide) {
  HazardRig rig;
  setMode(Mode::Team);
  for (int s = 0; s < kFighters; ++s) rig.saw({10.0f * static_cast<float>(s), -1.2f});
  rig.seconds(0.5);
  for (int s = 0; s < kFighters; ++s) {
    EXPECT_EQ(rig.lost(s), kSawDamage) << "slot " << s;
    EXPECT_EQ(rig.count("Hit" + std::to_string(s)), 1) << "slot " << s;
  }
}

// ---- holes

TEST(Hole, KillsAnActiveBodyOnWhicheverSide) {
  HazardRig rig;
  setMode(Mode::ThreeVsOne);
  rig.hole({0.0f, -1.0f});
  rig.hole({30.0f, -1.0f});
  rig.seconds(0.5);
  EXPECT_EQ(health(0), 0.0f);
  EXPECT_EQ(health(3), 0.0f);
  EXPECT_EQ(health(1), kFullHealth);
}

TEST(Hole, IgnoresAHeadThatTouchesIt) {
  HazardRig rig;
  rig.head[1]->setLocalPosition({0.0f, 3.0f});  // clear of the body
  rig.hole({10.0f, 3.0f});
  rig.seconds(0.5);
  EXPECT_EQ(health(1), kFullHealth);
}

// ---- neither touches a fighter waiting to respawn

struct HeldCase {
  const char* name;
  bool saw;
};

class HeldFighter : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldFighter, IsSafe) {
  HazardRig rig;
  setActive(0, false);
  setActive(2, false);
  for (int s : {0, 2}) {
    const Vec2 at = rig.body[s]->position();
    if (GetParam().saw)
      rig.saw(at);
    else
      rig.hole(at + Vec2{0.0f, -1.0f});
  }
  rig.seconds(1.0);
  EXPECT_EQ(health(0), kFullHealth);
  EXPECT_EQ(health(2), kFullHealth);
  EXPECT_EQ(rig.count("Hit0") + rig.count("Hit2"), 0);
}

INSTANTIATE_TEST_SUITE_P(Hazards, HeldFighter,
                         ::testing::Values(HeldCase{"saw", true}, HeldCase{"hole", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- shuttling platforms

struct ShuttleRig {
  World w{WorldOptions{.gravity = {0.0f, -30.0f}}};
  GameObject* deck = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  GameObject* start = nullptr;
  Platform* platform = nullptr;

  // A 4 x 0.5 deck at `at`, end points A (0, 0) and B (6, 0), start point S.
  ShuttleRig(Vec2 at, Vec2 startAt, float speed) {
    registerAllComponents();
    a = &marker("A", {0.0f, 0.0f});
    b = &marker("B", {6.0f, 0.0f});
    start = &marker("S", startAt);
    deck = &w.create("Deck");
    deck->setPosition(at);
    deck->addBody({.kind = BodyKind::Kinematic}, {{.size = {4.0f, 0.5f}}});
    platform = &deck->add<Platform>();
    platform->pos1 = a->ref();
    platform->pos2 = b->ref();
    platform->starPos = start->ref();
    platform->speed = speed;
  }
  GameObject& marker(const std::string& name, Vec2 at) {
    GameObject& o = w.create(name);
    o.setPosition(at);
    return o;
  }
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) w.frame(kDt);
  }
};

TEST(Platform, RunsBackAndForthLandingExactlyOnEachEndPointAndCarriesItsRider) {
  ShuttleRig rig({0.0f, 0.0f}, {6.0f, 0.0f}, 6.0f);  // one second a leg
  GameObject& rider = rig.w.create("Rider");
  rider.setPosition({0.5f, 1.25f});
  rider.addBody({}, {{.size = {0.9f, 2.0f}}});
  int atA = 0, atB = 0;
  float lo = 0.0f, hi = 0.0f, offset = 0.0f, drift = 0.0f;
  for (int i = 0; i < 5 * 60; ++i) {
    rig.w.frame(kDt);
    const Vec2 p = rig.deck->position();
    atA += p == rig.a->position();
    atB += p == rig.b->position();
    lo = std::min(lo, p.x);
    hi = std::max(hi, p.x);
    // The rider moves with the deck at each physics step.
    const float deckInPhysics = rig.w.physics().position(rig.deck->body()->id()).x;
    if (i == 10) offset = rider.position().x - deckInPhysics;
    if (i > 10) drift = std::max(drift, std::abs(rider.position().x - deckInPhysics - offset));
    EXPECT_EQ(p.y, 0.0f);
  }
  EXPECT_GE(atA, 2);
  EXPECT_GE(atB, 2);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 6.0f);
  EXPECT_LT(drift, 0.02f) << "the rider stays where it stands on the deck";
  EXPECT_GT(rider.position().y, 1.0f) << "on the deck, not fallen off";
}

TEST(Platform, AStartPointOffThePathIsReachedAndKeptUntilAnEndPointComesToIt) {
  ShuttleRig rig({0.0f, 2.0f}, {3.0f, 4.0f}, 5.0f);
  rig.seconds(3.0);
  EXPECT_EQ(rig.deck->position(), (Vec2{3.0f, 4.0f}));
  // The end points are read every frame: one moved onto the platform sends it on.
  rig.a->setPosition({3.0f, 4.0f});
  bool reachedB = false;
  for (int i = 0; i < 90 && !reachedB; ++i) {
    rig.w.frame(kDt);
    reachedB = rig.deck->position() == rig.b->position();
  }
  EXPECT_TRUE(reachedB);
}

TEST(Platform, SpeedZeroStaysWhereItIs) {
  ShuttleRig rig({2.0f, 1.0f}, {6.0f, 0.0f}, 0.0f);
  rig.seconds(2.0);
  EXPECT_EQ(rig.deck->position(), (Vec2{2.0f, 1.0f}));
}

}  // namespace
}  // namespace brawl::matchtest
