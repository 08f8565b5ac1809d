// The engine's frame: step order, timers and sequences on game time, object
// lifetimes, scene changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object_spec.h"
#include "platform/world.h"

using namespace brawl;

namespace {

std::vector<std::string>* gTrace = nullptr;
void trace(std::string s) {
  if (gTrace) gTrace->push_back(std::move(s));
}

struct Probe : Component {
  static constexpr TimedCalls kTimedCalls{"Ping"};
  std::string id = "p";
  void onCreate() override { trace(id + ".create"); }
  void onStart() override { trace(id + ".start"); }
  void onFixed() override { trace(id + ".fixed"); }
  void onFrame() override { trace(id + ".frame"); }
  void onLate() override { trace(id + ".late"); }
  void Ping() { trace(id + ".Ping"); }
};

struct Counter : Component {
  static constexpr TimedCalls kTimedCalls{"Ping"};
  int pings = 0;
  int frames = 0;
  bool askEveryFrame = false;
  double delay = 1.0;
  void onFrame() override {
    frames++;
    if (askEveryFrame) invoke(kTimedCalls("Ping"), delay);
  }
  void Ping() { pings++; }
};

// Timed calls of names no registered type has as an operation.
struct Stranger : Component {
  static constexpr TimedCalls kTimedCalls{"Pong", "NoSuchOp"};
};

struct Sequencer : Component {
  std::vector<double> marks;
  bool chain = false;
  void onStart() override { startSequence(run()); }
  Sequence run() {
    marks.push_back(world().time().time);
    co_await wait(1.0);
    marks.push_back(world().time().time);
    co_await wait(0.5);
    marks.push_back(world().time().time);
  }
};

// Instantiates a template from its creation step: a spawn inside a spawn.
struct Breeder : Component {
  std::string id = "b";
  TemplateRef child;
  ObjectRef target;
  void onCreate() override {
    trace(id + ".create");
    if (!child.isNone()) world().instantiate(child.name, {1.0f, 2.0f}, 0.0f);
  }
};

struct Toucher : Component {
  std::vector<std::string> tags;
  void onTrigger(const Contact& c) override { tags.emplace_back(c.otherTag); }
};

const bool registered = [] {
  auto& r = ComponentRegistry::global();
  r.add<Probe>("TestProbe").field("id", &Probe::id).op("Ping", &Probe::Ping);
  r.add<Counter>("TestCounter").op("Ping", &Counter::Ping);
  r.add<Sequencer>("TestSequencer");
  r.add<Toucher>("TestToucher");
  r.add<Breeder>("TestBreeder")
      .field("id", &Breeder::id)
      .field("child", &Breeder::child)
      .field("target", &Breeder::target);
  return true;
}();

constexpr double kDt = 1.0 / 60.0;

void run(World& w, double seconds) {
  int frames = static_cast<int>(seconds * 60.0 + 0.5);
  for (int i = 0; i < frames; ++i) w.frame(kDt);
}

struct WorldTest : ::testing::Test {
  std::vector<std::string> log;
  void SetUp() override { gTrace = &log; }
  void TearDown() override { gTrace = nullptr; }
};

}  // namespace

TEST_F(WorldTest, StepsRunInTheDocumentedOrder) {
  World w;
  auto& o = w.create("a");
  auto& p = o.add<Probe>();
  EXPECT_EQ(log, std::vector<std::string>{"p.create"});  // creation step at once
  p.invoke(Probe::kTimedCalls("Ping"), 0.0);
  log.clear();
  // 0.04 s of game time: exactly two fixed steps fall in this frame.
  w.frame(0.04);
  EXPECT_EQ(log, (std::vector<std::string>{"p.start", "p.fixed", "p.fixed", "p.frame", "p.Ping",
                                           "p.late"}));
}

// A template built inside another's creation step leaves the outer one whole:
// its remaining fields, references and creation steps, and an error in either
// takes back all that the failing spawn made, nothing else, with the path of
// the object at fault.
TEST_F(WorldTest, SpawnsInsideSpawnsAndTheirErrors) {
  World w;
  const auto breeder = [](nlohmann::json fields) {
    return ComponentSpec{"TestBreeder", std::move(fields)};
  };
  ObjectSpec egg{.name = "Egg"};
  egg.components.push_back({"TestProbe", {{"id", "egg"}}});
  w.addTemplate("Egg", egg);
  ObjectSpec hen{.name = "Hen"};
  hen.components = {breeder({{"id", "hen"}, {"child", "Egg"}}), {"TestProbe", {{"id", "after"}}}};
  ObjectSpec chick{.name = "Chick"};
  chick.components = {breeder({{"id", "chick"}, {"child", "Egg"}, {"target", "Hen"}})};
  hen.children = {chick};
  w.addTemplate("Hen", hen);
  ObjectSpec broken{.name = "Broken"};
  ObjectSpec arm{.name = "Arm"};
  arm.components = {breeder({{"id", "arm"}, {"target", "Nobody"}})};
  broken.children = {arm};
  w.addTemplate("Broken", broken);
  ObjectSpec badHen{.name = "BadHen"};
  badHen.components = {breeder({{"id", "bad"}, {"child", "Broken"}})};
  w.addTemplate("BadHen", badHen);

  const std::vector<std::string> henLog = {"hen.create", "egg.create", "after.create",
                                           "chick.create", "egg.create"};
  const auto hatch = [&] {
    log.clear();
    GameObject* h = w.instantiate("Hen", {0.0f, 0.0f}, 0.0f);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(log, henLog);
    ASSERT_EQ(h->children().size(), 1u);
    GameObject* c = w.get(h->children()[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->get<Breeder>()->target, h->ref());
    EXPECT_EQ(h->get<Probe>()->id, "after");
  };
  hatch();
  const auto fails = [&](const char* name, const char* object, const char* creates) {
    SCOPED_TRACE(name);
    log.clear();
    const std::size_t before = w.objects().size();
    try {
      w.instantiate(name, {0.0f, 0.0f}, 0.0f);
      ADD_FAILURE() << "no error";
    } catch (const SpawnError& e) {
      EXPECT_EQ(e.object, object);
      EXPECT_EQ(e.field, "TestBreeder.target");
      EXPECT_STREQ(e.what(), "no object named \"Nobody\"");
    }
    EXPECT_EQ(w.objects().size(), before);
    EXPECT_EQ(w.findByName(name), nullptr);
    EXPECT_EQ(log, std::vector<std::string>(creates ? 1 : 0, creates ? creates : ""));
  };
  fails("Broken", "Broken/Arm", nullptr);
  fails("BadHen", "Broken/Arm", "bad.create");
  hatch();
  EXPECT_EQ(w.findAllWithTag("Untagged").size(), w.objects().size());
}

TEST_F(WorldTest, DelayOfZeroRunsOnTheNextFrameNotThisOne) {
  World w;
  auto& c = w.create("a").add<Counter>();
  w.frame(kDt);
  c.invoke(Counter::kTimedCalls("Ping"), 0.0);
  EXPECT_EQ(c.pings, 0);
  w.frame(kDt);
  EXPECT_EQ(c.pings, 1);
  c.invoke(Counter::kTimedCalls("Ping"), -3.0);
  w.frame(kDt);
  EXPECT_EQ(c.pings, 2);
}

TEST_F(WorldTest, TimersAndSequencesStopAtTimeScaleZeroAndResume) {
  World w;
  auto& o = w.create("a");
  auto& c = o.add<Counter>();
  auto& s = o.add<Sequencer>();
  c.invoke(Counter::kTimedCalls("Ping"), 0.5);
  c.invokeRepeating(Counter::kTimedCalls("Ping"), 1.0, 1.0);
  w.frame(kDt);  // sequence starts at t = 1/60
  ASSERT_EQ(s.marks.size(), 1u);
  w.setTimeScale(0.0);
  run(w, 5.0);
  EXPECT_EQ(c.pings, 0);
  EXPECT_EQ(s.marks.size(), 1u);
  EXPECT_NEAR(w.time().time, kDt, 1e-9);
  w.setTimeScale(1.0);
  run(w, 1.0);
  EXPECT_EQ(c.pings, 2);  // the 0.5 s call and the first repeat
  ASSERT_EQ(s.marks.size(), 2u);
  EXPECT_NEAR(s.marks[1] - s.marks[0], 1.0, kDt + 1e-6);
  run(w, 2.0);
  EXPECT_EQ(c.pings, 4);
  ASSERT_EQ(s.marks.size(), 3u);
  EXPECT_NEAR(s.marks[2] - s.marks[1], 0.5, kDt + 1e-6);
}

TEST_F(WorldTest, SameDelayedCallAskedEveryFrameStaysBounded) {
  World w;
  auto& c = w.create("a").add<Counter>();
  c.askEveryFrame = true;
  c.delay = 1.0;
  run(w, 10.0);
  // Calls fire as they fall due, so the queue holds about one second's worth.
  EXPECT_LE(w.pendingTimerCount(), 62u);
  EXPECT_GT(c.pings, 500);
  // While paused time does not move, so each frame's request is the same one.
  w.setTimeScale(0.0);
  std::size_t before = w.pendingTimerCount();
  run(w, 10.0);
  EXPECT_LE(w.pendingTimerCount(), before + 1);
}

TEST_F(WorldTest, PendingCallsAreFoundAndCancelledByName) {
  World w;
  auto& c = w.create("a").add<Counter>();
  c.invoke(Counter::kTimedCalls("Ping"), 1.0);
  EXPECT_TRUE(c.isInvoking(Counter::kTimedCalls("Ping")));
  EXPECT_FALSE(c.isInvoking(Stranger::kTimedCalls("Pong")));
  c.cancelInvoke(Stranger::kTimedCalls("Pong"));
  EXPECT_TRUE(c.isInvoking());
  c.cancelInvoke(Counter::kTimedCalls("Ping"));
  EXPECT_FALSE(c.isInvoking(Counter::kTimedCalls("Ping")));
  run(w, 1.5);
  EXPECT_EQ(c.pings, 0);
}

TEST_F(WorldTest, DestroyVariantsAndStaleReferences) {
  World w;
  auto& a = w.create("a");
  auto& child = w.create("child", &a);
  ObjectRef ra = a.ref(), rc = child.ref();
  w.destroy(a);  // end of frame
  EXPECT_NE(w.get(ra), nullptr);
  w.frame(kDt);
  EXPECT_EQ(w.get(ra), nullptr);
  EXPECT_EQ(w.get(rc), nullptr);  // children go with it

  auto& b = w.create("b");
  ObjectRef rb = b.ref();
  w.destroyNow(b);
  EXPECT_EQ(w.get(rb), nullptr);
  auto& reused = w.create("reuse");  // may take the same slot: old handles stay none
  EXPECT_EQ(w.get(rb), nullptr);
  EXPECT_EQ(w.get(reused.ref()), &reused);

  auto& d = w.create("d");
  ObjectRef rd = d.ref();
  for (int i = 0; i < 30; ++i) {
    w.destroy(d, 1.0 + i);  // asked every frame: the earliest stands
    w.frame(kDt);
  }
  // The first request (at 1/60 s, for 1 s) decides: gone at about 1.017 s.
  run(w, 0.45);
  EXPECT_NE(w.get(rd), nullptr);
  run(w, 0.1);
  EXPECT_EQ(w.get(rd), nullptr);
}

TEST_F(WorldTest, DestroyedComponentsLoseTheirTimersAndSequences) {
  World w;
  auto& o = w.create("a");
  auto& c = o.add<Counter>();
  o.add<Sequencer>();
  c.invokeRepeating(Counter::kTimedCalls("Ping"), 0.1, 0.1);
  w.frame(kDt);
  EXPECT_GT(w.pendingTimerCount(), 0u);
  w.destroyNow(o);
  w.frame(kDt);
  EXPECT_EQ(w.pendingTimerCount(), 0u);
  run(w, 2.0);  // nothing runs on freed components (the sanitizers would see it)
}

TEST_F(WorldTest, SceneChangeDestroysAllButKeptObjectsAndEndsTheirTimers) {
  World w;
  int builds = 0;
  w.setSceneBuilder([&](World& world, int index) {
    builds++;
    auto& o = world.create("scene" + std::to_string(index));
    o.setTag("Wall");
    o.add<Counter>().invoke(Counter::kTimedCalls("Ping"), 0.5);
  });
  w.loadSceneNow(1);
  auto& kept = w.create("music");
  kept.keepAcrossScenes();
  auto& keptCounter = kept.add<Counter>();
  ObjectRef first = w.findByName("scene1")->ref();
  auto* firstCounter = w.findByName("scene1")->get<Counter>();
  (void)firstCounter;
  w.frame(kDt);
  w.loadScene(2);
  w.loadScene(3);  // the first request in a frame wins
  EXPECT_EQ(w.sceneIndex(), 1);
  w.frame(kDt);
  EXPECT_EQ(w.sceneIndex(), 2);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(w.get(first), nullptr);
  EXPECT_EQ(w.get(kept.ref()), &kept);
  EXPECT_EQ(w.findAllWithTag("Wall").size(), 1u);
  EXPECT_EQ(w.pendingTimerCount(), 1u);  // only the new scene's call
  run(w, 1.0);
  EXPECT_GT(keptCounter.frames, 60);
}

TEST_F(WorldTest, FindByTagSkipsHiddenAndFollowsTagChanges) {
  World w;
  auto& a = w.create("a");
  auto& b = w.create("b");
  a.setTag("Player");
  b.setTag("Player");
  EXPECT_EQ(w.findWithTag("Player"), &a);
  a.setActive(false);
  EXPECT_EQ(w.findWithTag("Player"), &b);
  b.setTag("Wall");
  EXPECT_EQ(w.findWithTag("Player"), nullptr);
  EXPECT_EQ(w.findWithTag("NoSuchTag"), nullptr);
}

// Dead entries linger in the lists until they are a good share of them: finds
// never return the dead, keep creation order, and see objects made in freed slots.
TEST_F(WorldTest, FindsSkipTheDestroyedAcrossManyDeaths) {
  World w;
  std::vector<ObjectRef> kept;
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 5; ++i) {
      GameObject& o = w.create("shot");
      o.setTag("Player");
      if (i == 2 && round % 10 == 0) {
        kept.push_back(o.ref());
        continue;
      }
      w.destroy(o);
    }
    w.frame(kDt);
    std::vector<ObjectRef> found;
    for (GameObject* o : w.findAllWithTag("Player")) found.push_back(o->ref());
    EXPECT_EQ(found, kept);
    ASSERT_NE(w.findWithTag("Player"), nullptr);
    EXPECT_EQ(w.findWithTag("Player")->ref(), kept.front());
    EXPECT_EQ(w.objects().size(), kept.size());
  }
}

// Shown in the hierarchy follows every parent up the chain: hiding or showing
// one, moving a child under another parent, and making a child under a hidden one.
TEST_F(WorldTest, ShownInHierarchyFollowsParentsAndMoves) {
  World w;
  auto& root = w.create("root");
  auto& mid = w.create("mid", &root);
  auto& leaf = w.create("leaf", &mid);
  auto& other = w.create("other");
  root.setActive(false);
  EXPECT_FALSE(mid.activeInHierarchy());
  EXPECT_FALSE(leaf.activeInHierarchy());
  EXPECT_TRUE(leaf.activeSelf());
  auto& late = w.create("late", &leaf);
  EXPECT_FALSE(late.activeInHierarchy());
  leaf.setParent(&other);
  EXPECT_TRUE(leaf.activeInHierarchy());
  EXPECT_TRUE(late.activeInHierarchy());
  mid.setActive(false);
  root.setActive(true);
  EXPECT_TRUE(root.activeInHierarchy());
  EXPECT_FALSE(mid.activeInHierarchy());
  late.setParent(&mid);
  EXPECT_FALSE(late.activeInHierarchy());
  late.setParent(nullptr);
  EXPECT_TRUE(late.activeInHierarchy());
}

// A step defined by a base in between, or only for one pass, is still called:
// the passes skip only the steps a type leaves as they are.
struct LateOnly : Component {
  int lates = 0;
  void onLate() override { ++lates; }
};
struct CountsFramesByBase : Counter {};
TEST_F(WorldTest, StepsInheritedFromABaseStillRun) {
  World w;
  auto& o = w.create("a");
  auto& inherited = o.add<CountsFramesByBase>();
  auto& late = o.add<LateOnly>();
  run(w, 0.5);
  EXPECT_EQ(inherited.frames, 30);
  EXPECT_EQ(late.lates, 30);
}

TEST_F(WorldTest, DisabledAndHiddenComponentsDoNotStep) {
  World w;
  auto& o = w.create("a");
  auto& c = o.add<Counter>();
  c.setEnabled(false);
  run(w, 0.5);
  EXPECT_EQ(c.frames, 0);
  EXPECT_FALSE(c.started());
  c.setEnabled(true);
  w.frame(kDt);
  EXPECT_TRUE(c.started());
  EXPECT_EQ(c.frames, 1);
  o.setActive(false);
  run(w, 0.5);
  EXPECT_EQ(c.frames, 1);
}

TEST_F(WorldTest, ChildTransformFollowsParentScaleAndRotation) {
  World w;
  auto& p = w.create("p");
  auto& c = w.create("c", &p);
  c.setLocalPosition({1.0f, 0.0f});
  p.setPosition({5.0f, 2.0f});
  EXPECT_NEAR(c.position().x, 6.0f, 1e-5);
  p.setLocalScale({-1.0f, 1.0f});  // facing left mirrors the hand point
  EXPECT_NEAR(c.position().x, 4.0f, 1e-5);
  p.setLocalScale({1.0f, 1.0f});
  p.setRotation(90.0f);
  EXPECT_NEAR(c.position().x, 5.0f, 1e-5);
  EXPECT_NEAR(c.position().y, 3.0f, 1e-5);
  c.setPosition({0.0f, 0.0f});
  EXPECT_NEAR(c.position().x, 0.0f, 1e-4);
  EXPECT_NEAR(c.position().y, 0.0f, 1e-4);
}

TEST_F(WorldTest, RandomDrawIsSeededAndHalfOpen) {
  World a(WorldOptions{.seed = 7}), b(WorldOptions{.seed = 7});
  for (int i = 0; i < 200; ++i) {
    int x = a.randomRange(1, 11);
    EXPECT_EQ(x, b.randomRange(1, 11));
    EXPECT_GE(x, 1);
    EXPECT_LT(x, 11);
  }
  EXPECT_EQ(a.randomRange(1, 1), 1);
  EXPECT_EQ(a.randomRange(5, 2), 5);
  float f = a.randomRange(-2.0f, 2.0f);
  EXPECT_GE(f, -2.0f);
  EXPECT_LE(f, 2.0f);
}

TEST_F(WorldTest, TriggerContactsReachBothObjectsComponents) {
  World w(WorldOptions{.gravity = {0.0f, 0.0f}});
  auto& zone = w.create("zone");
  zone.setTag("Saw");
  ColliderDef trig;
  trig.trigger = true;
  trig.size = {2, 2};
  zone.addBody(BodyDef{.kind = BodyKind::Static}, {trig});
  auto& zoneSide = zone.add<Toucher>();
  auto& mover = w.create("mover");
  mover.setTag("Player");
  mover.setPosition({-5.0f, 0.0f});
  mover.addBody(BodyDef{.kind = BodyKind::Dynamic, .gravityScale = 0.0f}, {ColliderDef{}});
  auto& moverSide = mover.add<Toucher>();
  w.frame(kDt);
  mover.setPosition({0.0f, 0.0f});  // a position set by a component reaches the body
  run(w, 0.1);
  EXPECT_EQ(zoneSide.tags, std::vector<std::string>{"Player"});
  EXPECT_EQ(moverSide.tags, std::vector<std::string>{"Saw"});
}

// A step that also goes down keeps its run along the floor; a wall stops the
// run but not the fall beside it.
TEST_F(WorldTest, ClearMoveTakesTheRunAndTheFallApart) {
  World w(WorldOptions{.gravity = {0.0f, 0.0f}});
  auto& floor = w.create("floor");
  floor.setPosition({0.0f, -0.5f});
  floor.addBody(BodyDef{.kind = BodyKind::Static}, {ColliderDef{.size = {40.0f, 1.0f}}});
  auto& wall = w.create("wall");
  wall.setPosition({3.0f, 5.0f});
  wall.addBody(BodyDef{.kind = BodyKind::Static}, {ColliderDef{.size = {1.0f, 10.0f}}});
  auto& fighter = w.create("fighter");
  fighter.setPosition({0.0f, 1.0f});
  fighter.addBody(BodyDef{.kind = BodyKind::Dynamic}, {ColliderDef{.size = {0.9f, 2.0f}}});

  const Vec2 downhill = w.clearMove(fighter, {0.0f, 1.0f}, {1.0f, 0.5f});
  EXPECT_FLOAT_EQ(downhill.x, 1.0f);
  EXPECT_FLOAT_EQ(downhill.y, 1.0f) << "the floor holds it up";
  const Vec2 intoWall = w.clearMove(fighter, {0.0f, 5.0f}, {4.0f, 4.0f});
  EXPECT_LE(intoWall.x, 2.5f - 0.45f);
  EXPECT_GT(intoWall.x, 2.4f - 0.45f);
  EXPECT_FLOAT_EQ(intoWall.y, 4.0f);

  auto& ghost = w.create("ghost");  // no body: nothing stops it
  EXPECT_EQ(w.clearMove(ghost, {0.0f, 5.0f}, {9.0f, -9.0f}), (Vec2{9.0f, -9.0f}));
}

TEST_F(WorldTest, ClickRunsEveryBoundOperationOfAShownInteractableButton) {
  World w;
  auto& target = w.create("target");
  auto& probe = target.add<Probe>();
  auto& button = w.create("button");
  auto& widget = button.addWidget(Widget{.kind = WidgetKind::Button});
  widget.onClick.push_back({target.ref(), "TestProbe.Ping"});
  widget.onClick.push_back({{}, "TestCounter.Ping"});  // no such component: skipped
  log.clear();
  EXPECT_EQ(w.findButton("TestProbe.Ping"), &button);
  EXPECT_TRUE(w.click(button));
  EXPECT_EQ(log, std::vector<std::string>{probe.id + ".Ping"});
  widget.interactable = false;
  EXPECT_EQ(w.findButton("TestProbe.Ping"), nullptr);
  EXPECT_FALSE(w.click(button));
}

TEST_F(WorldTest, InvokeOfAnUnknownOperationIsAProgrammingError) {
  World w;
  auto& c = w.create("a").add<Counter>();
  EXPECT_THROW(c.invoke(Stranger::kTimedCalls("NoSuchOp"), 1.0), std::logic_error);
}

// Its timed calls name "Pnig", which its registration may or may not give it.
struct Misnamed : Component {
  static constexpr TimedCalls kTimedCalls{"Ping", "Pnig"};
  void Ping() {}
};

TEST(TimedCallNames, ATypeNamingAnOperationItLacksIsRefusedAsItIsRegistered) {
  ComponentRegistry r;
  std::string message;
  try {
    r.add<Misnamed>("Misnamed").op("Ping", &Misnamed::Ping);
  } catch (const std::logic_error& e) {
    message = e.what();
  }
  EXPECT_EQ(message,
            "component type \"Misnamed\": its timed call \"Pnig\" is not one of its operations");
  EXPECT_EQ(r.find("Misnamed"), nullptr);
  EXPECT_EQ(r.findFor(typeid(Misnamed)), nullptr);

  // Given the operation, the same type is taken.
  r.add<Misnamed>("Misnamed").op("Ping", &Misnamed::Ping).op("Pnig", &Misnamed::Ping);
  ASSERT_NE(r.find("Misnamed"), nullptr);
  EXPECT_EQ(r.findFor(typeid(Misnamed)), r.find("Misnamed"));
}

// A shuttling platform: a kinematic body that a component moves by setting its
// object's position. What stands on it moves with it; what only touches its
// side does not.
struct RideCase {
  const char* name;
  Vec2 step;  // per frame
};

class KinematicCarry : public ::testing::TestWithParam<RideCase> {};

TEST_P(KinematicCarry, WhatStandsOnAMovedKinematicBodyMovesWithIt) {
  World w;
  auto& ground = w.create("ground");
  ground.setPosition({0.0f, -10.5f});
  ground.addBody({.kind = BodyKind::Static}, {{.size = {100.0f, 1.0f}}});
  auto& deck = w.create("deck");
  deck.setPosition({0.0f, -0.25f});  // top at y = 0
  deck.addBody({.kind = BodyKind::Kinematic}, {{.size = {4.0f, 0.5f}}});
  auto& rider = w.create("rider");
  rider.setPosition({0.0f, 1.0f});
  rider.addBody({}, {{.size = {0.9f, 2.0f}}});
  // Touches the deck's left side only, resting on ground of its own.
  auto& ledge = w.create("ledge");
  ledge.setPosition({-4.0f, -1.25f});
  ledge.addBody({.kind = BodyKind::Static}, {{.size = {4.0f, 0.5f}}});
  auto& beside = w.create("beside");
  beside.setPosition({-2.45f, 0.0f});
  beside.addBody({}, {{.size = {0.9f, 2.0f}}});
  for (int i = 0; i < 30; ++i) w.frame(kDt);
  const Vec2 riderStart = rider.position(), besideStart = beside.position();
  ASSERT_EQ(rider.body()->velocity().y, 0.0f) << "standing";

  const RideCase& c = GetParam();
  constexpr int kFrames = 60;
  const Vec2 deckStart = deck.position();
  for (int i = 0; i < kFrames; ++i) {
    deck.setPosition(deck.position() + c.step);
    w.frame(kDt);
  }
  const Vec2 moved = deck.position() - deckStart;
  EXPECT_NEAR(rider.position().x - riderStart.x, moved.x, 0.05f);
  EXPECT_NEAR(rider.position().y - riderStart.y, moved.y, 0.05f);
  EXPECT_EQ(rider.body()->velocity().y, 0.0f) << "still standing, free to jump";
  EXPECT_NEAR(beside.position().x, besideStart.x, 0.01f) << "a side touch does not carry";
}

INSTANTIATE_TEST_SUITE_P(Directions, KinematicCarry,
                         ::testing::Values(RideCase{"right", {0.05f, 0.0f}},
                                           RideCase{"up", {0.0f, 0.05f}},
                                           RideCase{"down", {0.0f, -0.05f}},
                                           RideCase{"diagonal", {0.04f, 0.03f}}),
                         [](const auto& info) { return std::string(info.param.name); });
