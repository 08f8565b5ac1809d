// The computer fighters' own jumps: over walls and gaps their probes find, one
// wall jump per ground jump, a fixed jump impulse, none while held or after
// the match; and the dash that is prepared but never asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "enemy/dash.h"
#include "enemy/jump.h"
#include "enemy/move.h"
#include "enemy_rig.h"

namespace brawl::enemy_test {
namespace {

// Vertical velocity just before and just after the jump component's physics
// step, and the jump pose right after it.
struct StepLog {
  float pending = 0.0f;
  std::vector<std::pair<float, float>> vy;
  std::vector<bool> jumpingPose;
};
struct VyBefore : Component {
  StepLog* log = nullptr;
  void onFixed() override { log->pending = object().body()->velocity().y; }
};
struct VyAfter : Component {
  StepLog* log = nullptr;
  void onFixed() override {
    log->vy.emplace_back(log->pending, object().body()->velocity().y);
    log->jumpingPose.push_back(object().animator()->getBool("isJumping"));
  }
};

// "G" for a jump from a standstill, "W" for a wall jump, in order.
std::string jumpsIn(const StepLog& log, float mass) {
  std::string out;
  for (auto [before, after] : log.vy) {
    const float kick = (after - before) * mass;
    if (before == 0.0f && kick > 10.0f)
      out += 'G';
    else if (before < -8.0f && kick > 25.0f)
      out += 'W';
  }
  return out;
}

std::uint64_t key(ObjectRef r) { return (std::uint64_t{r.index} << 32) | r.generation; }

constexpr std::uint32_t kGroundMask = bit(kGroundLayer) | bit(17);

template <int Slot>
struct JumpRig : Rig {
  using Jumper = enemy::EnemyJumpSlot<Slot>;
  using Health = state::EnemyHealthSlot<Slot>;
  GameObject* self = nullptr;
  Jumper* jump = nullptr;
  StepLog log;
  std::set<std::uint64_t> effects;

  // A fighter standing on the ground (top at y = 0) at x, probes in front of
  // its feet; `gravity` 0 makes it float.
  explicit JumpRig(float x = 0.0f, float gravity = 1.0f) {
    effectTemplate("JumpFx");
    self = &fighter("Enemy", {x, 1.0f}, enemyLayer(Slot), gravity);
    GameObject& front = point("PoaintJump", {0.6f, -0.5f}, self);
    GameObject& ahead = point("PoaintJump2", {1.1f, -0.5f}, self);
    GameObject& fx = point("PointJumpEffect", {0.0f, -1.0f}, self);
    self->add<VyBefore>().log = &log;
    jump = &self->add<Jumper>();
    self->add<VyAfter>().log = &log;
    jump->PoaintJump = front.ref();
    jump->PoaintJump2 = ahead.ref();
    jump->IsGround = static_cast<int>(kGroundMask);
    jump->EffectDubleJump = {"JumpFx"};
    jump->PointJumpEffect = fx.ref();
    Health::StopPlayer = true;
  }

  float mass() { return self->body()->mass(); }
  std::string jumps() { return jumpsIn(log, mass()); }

  // Gives the fighter its movement brain, chasing `opponent` with everybody
  // living and the two other enemies far off.
  void chase(GameObject& opponent) {
    for (int c = 0; c < 4; ++c) healthOf(c) = 100.0f;
    GameObject& a = point("OtherA", {-60.0f, 1.0f});
    GameObject& b = point("OtherB", {-70.0f, 1.0f});
    auto& brain = self->template add<enemy::EnemyMove<Slot>>();
    brain.Speed = 8.0f;
    brain.target = {opponent.ref(), a.ref(), b.ref()};
    brain.Dis = {0.0f, 0.0f, 0.0f};
    brain.Enemy = opponent.ref();
  }
  // Runs at the game's frame rate: when the fighter first jumped (-1: never)
  // and the highest it got.
  struct Flight {
    double firstUp = -1.0;
    float highest = -1e9f;
  };
  Flight runGame(double s) {
    Flight f;
    for (int i = 0; i < static_cast<int>(s * 60.0 + 0.5); ++i) {
      w.frame(1.0 / 60.0);
      if (f.firstUp < 0.0 && self->body()->velocity().y > 10.0f) f.firstUp = now();
      f.highest = std::max(f.highest, self->position().y);
    }
    return f;
  }
  void run(double s) {
    for (int i = 0; i < static_cast<int>(s / kStep + 0.5); ++i) {
      frames(1);
      for (auto* o : w.objects())
        if (o->name() == "JumpFx") effects.insert(key(o->ref()));
    }
  }
};

template <class T>
using EnemyJumpTest = SlotTest<JumpRig, T>;
TYPED_TEST_SUITE(EnemyJumpTest, EnemySlots);

TYPED_TEST(EnemyJumpTest, OneWallJumpPerGroundJump) {
  typename TestFixture::R r;
  r.block("Ground", {0.0f, -0.5f}, {100.0f, 1.0f});
  r.block("Wall", {1.4f, 15.0f}, {1.0f, 30.0f});  // its face is 0.45 ahead of the fighter
  r.run(6.0);
  const std::string jumps = r.jumps();
  ASSERT_GE(jumps.size(), 4u) << jumps;
  EXPECT_EQ(jumps.front(), 'G') << "the first jump needs the ground: " << jumps;
  EXPECT_EQ(jumps.find("WW"), std::string::npos) << jumps;
  EXPECT_EQ(jumps.find("GG"), std::string::npos) << "each climb gets its wall jump: " << jumps;
  const auto walls = std::count(jumps.begin(), jumps.end(), 'W');
  EXPECT_GE(walls, 2);
  EXPECT_EQ(static_cast<long>(r.effects.size()), walls) << "one effect per wall jump";
}

TYPED_TEST(EnemyJumpTest, TheWallJumpIsTwiceTheJumpImpulse) {
  typename TestFixture::R r;
  r.block("Ground", {0.0f, -0.5f}, {100.0f, 1.0f});
  r.block("Wall", {1.4f, 15.0f}, {1.0f, 30.0f});
  r.run(1.5);
  const float m = r.mass();
  std::vector<float> kicks;
  for (auto [before, after] : r.log.vy)
    if (after - before > 1.0f) kicks.push_back((after - before) * m);
  ASSERT_EQ(kicks.size(), 2u);
  EXPECT_NEAR(kicks[0], 17.0f, 1e-3f);
  EXPECT_NEAR(kicks[1], 34.0f, 1e-3f);
}

TYPED_TEST(EnemyJumpTest, JumpSpeedIsSeventeenWhateverTheSceneSays) {
  typename TestFixture::R r;
  r.block("Ground", {0.0f, -0.5f}, {100.0f, 1.0f});
  r.block("Wall", {1.4f, 15.0f}, {1.0f, 30.0f});
  r.jump->JumpSpeed = 5.0f;  // as a scene might give it
  r.run(0.1);
  EXPECT_EQ(r.jump->JumpSpeed, 17.0f);
  ASSERT_EQ(r.jumps().substr(0, 1), "G");
  EXPECT_NEAR((r.log.vy.front().second - r.log.vy.front().first) * r.mass(), 17.0f, 1e-3f);
}

TYPED_TEST(EnemyJumpTest, NeverJumpsWhileHeldOrOnceTheMatchIsOver) {
  using R = typename TestFixture::R;
  struct Row {
    const char* what;
    bool active;
    bool matchOver;
  };
  for (const Row& row : {Row{"held or dead", false, false}, Row{"match over", true, true}}) {
    R r;
    r.block("Ground", {0.0f, -0.5f}, {100.0f, 1.0f});
    r.block("Wall", {1.4f, 15.0f}, {1.0f, 30.0f});
    R::Health::StopPlayer = row.active;
    state::Winner::StopWin = row.matchOver;
    r.run(1.0);
    EXPECT_EQ(r.jumps(), "") << row.what;
    EXPECT_NEAR(r.self->position().y, 1.0f, 0.05f) << row.what;
  }
}

TYPED_TEST(EnemyJumpTest, StandingAtALedgeItJumps) {
  typename TestFixture::R r(-0.3f);
  r.block("Ledge", {-10.0f, -0.5f}, {20.0f, 1.0f});  // ends at x = 0, short of the probe
  r.run(0.1);
  EXPECT_EQ(r.jumps(), "G");
  EXPECT_FALSE(r.jump->DubleJumpStop) << "a wall jump is allowed now";
  r.run(2.0);
  EXPECT_EQ(r.jumps().find('W'), std::string::npos) << "falling fast, but no wall to jump off";
}

TYPED_TEST(EnemyJumpTest, JumpPosesFollowTheVerticalMotion) {
  typename TestFixture::R r;
  r.block("Ground", {0.0f, -0.5f}, {100.0f, 1.0f});
  r.block("Wall", {1.4f, 15.0f}, {1.0f, 30.0f});
  Animator& a = *r.self->animator();
  r.run(0.2);
  EXPECT_TRUE(r.jump->Jumpanim);
  EXPECT_TRUE(a.getBool("isJumping")) << "unarmed pose";
  EXPECT_FALSE(a.getBool("IsJumpingPastol"));
  EXPECT_FALSE(a.getBool("IsIdelWeapon"));
  r.run(5.0);
  // After a landing on the ground the jump is over until the next one.
  bool landed = false;
  for (int i = 0; i < 400 && !landed; ++i) {
    r.run(kStep);
    landed = r.self->body()->velocity().y == 0.0f;
  }
  ASSERT_TRUE(landed);
  EXPECT_FALSE(a.getBool("isJumping"));
  EXPECT_FALSE(a.getBool("IsJumpingPastol"));
}

TYPED_TEST(EnemyJumpTest, JumpPosesAfterEveryPhysicsStepOnlyForSlotsTwoAndThree) {
  constexpr int slot = TestFixture::kSlot;
  using R = typename TestFixture::R;
  R r(0.0f, 0.0f);                // floating, no ground: only the poses matter
  R::Health::StopPlayer = false;  // the physics-step refresh runs held or not
  r.run(kStep);
  r.jump->Jumpanim = true;
  r.self->body()->setVelocity({0.0f, -1.0f});
  r.self->animator()->setBool("isJumping", false);
  r.log.jumpingPose.clear();
  r.run(kStep);
  ASSERT_EQ(r.log.jumpingPose.size(), 1u);
  EXPECT_EQ(r.log.jumpingPose[0], slot != 1);
  EXPECT_TRUE(r.self->animator()->getBool("isJumping")) << "every slot after the frame";
}

TYPED_TEST(EnemyJumpTest, TheJumpOperationsCanBeCalledByName) {
  using R = typename TestFixture::R;
  using Requests = state::EnemyJumpSlot<TestFixture::kSlot>;
  R r(0.0f, 0.0f);  // floating at rest
  R::Health::StopPlayer = false;
  r.run(kStep);
  const auto* type = ComponentRegistry::global().find(Requests::kClass);
  ASSERT_NE(type, nullptr);
  const auto* jump1 = type->op("Jump1");
  const auto* jump2 = type->op("Jump2_");
  ASSERT_NE(jump1, nullptr);
  ASSERT_NE(jump2, nullptr);
  Body& body = *r.self->body();
  Requests::Jump = true;
  (*jump1)(*r.jump);
  EXPECT_FALSE(Requests::Jump) << "the request is spent";
  EXPECT_NEAR(body.velocity().y * body.mass(), 17.0f, 1e-3f);
  body.setVelocity({0.0f, -1.0f});
  Requests::Jump2 = true;
  (*jump2)(*r.jump);
  EXPECT_FALSE(Requests::Jump2);
  EXPECT_NEAR((body.velocity().y + 1.0f) * body.mass(), 34.0f, 1e-3f);
}

// A chasing enemy gets over a gap and over a low wall on its own.
TYPED_TEST(EnemyJumpTest, AChasingEnemyCrossesGapsAndWalls) {
  using R = typename TestFixture::R;
  enum class Obstacle { Gap, Wall };
  for (Obstacle obstacle : {Obstacle::Gap, Obstacle::Wall}) {
    R r(-6.0f);
    if (obstacle == Obstacle::Gap) {
      r.block("Left", {-8.0f, -0.5f}, {16.0f, 1.0f});   // ends at x = 0
      r.block("Right", {10.0f, -0.5f}, {14.0f, 1.0f});  // starts at x = 3
    } else {
      r.block("Floor", {0.0f, -0.5f}, {40.0f, 1.0f});
      r.block("Block", {1.0f, 1.0f}, {1.0f, 2.0f});  // 2 high
    }
    r.chase(r.point("Player", {10.0f, 1.0f}));
    r.runGame(4.0);
    const Vec2 p = r.self->position();
    const char* what = obstacle == Obstacle::Gap ? "gap" : "wall";
    EXPECT_GT(p.x, 3.0f) << what;
    EXPECT_NEAR(p.y, 1.0f, 0.1f) << what << ": standing on the far side";
    EXPECT_LT(std::abs(p.x - 10.0f), 2.5f) << what << ": caught up with the opponent";
    EXPECT_GE(r.jumps().size(), 1u) << what;
  }
}

// ---- the way out of a stalled chase

constexpr int kPlatformLayer = 17;

// The opponent on a jump-through ledge straight above: the chase lifts the
// fighter off its feet and gets it no nearer, until it jumps up.
TYPED_TEST(EnemyJumpTest, UnderAnOpponentOnALedgeItJumpsUpAfterAWhile) {
  typename TestFixture::R r;
  r.w.physics().setLayerOneWay(kPlatformLayer, true);
  r.block("Ground", {0.0f, -0.5f}, {40.0f, 1.0f});
  r.block("Ledge", {0.0f, 3.75f}, {6.0f, 0.5f}, kPlatformLayer);  // top at y = 4
  GameObject& opponent = r.point("Player", {0.5f, 5.0f});
  r.chase(opponent);
  const auto run = r.runGame(4.0);
  // Hovering under the ledge, it gets a little nearer now and then.
  EXPECT_GE(run.firstUp, TestFixture::R::Jumper::kStallTime) << "not before the chase stalled";
  EXPECT_LT(run.firstUp, 2.0 * TestFixture::R::Jumper::kStallTime);
  EXPECT_GT(run.highest, opponent.position().y) << "up to its opponent";
}

// Straight over its opponent on a solid block, the chase has nowhere to go:
// the stall jumps drift to either side until one finds the way down.
TYPED_TEST(EnemyJumpTest, OverAnOpponentOnABlockItFindsTheWayDown) {
  typename TestFixture::R r(0.3f, 1.0f);
  r.block("Ground", {0.0f, -0.5f}, {40.0f, 1.0f});
  r.block("Shelf", {2.0f, 3.5f}, {8.0f, 1.0f});  // x -2 to 6, top at y = 4
  r.place(*r.self, {0.3f, 5.0f});
  GameObject& opponent = r.point("Player", {0.3f, 1.0f});
  r.chase(opponent);
  r.runGame(10.0);
  EXPECT_LT(distance(r.self->position(), opponent.position()), 2.0f) << "down with its opponent";
}

// Nothing stalls a chase that gets nearer, a fighter keeping its firing
// distance, or one that is held.
TYPED_TEST(EnemyJumpTest, NoStallJumpWithoutAStall) {
  using R = typename TestFixture::R;
  struct Row {
    const char* what;
    Vec2 opponent;
    bool armed;
    bool active;
  };
  for (const Row& row :
       {Row{"a long run", {30.0f, 1.0f}, false, true},
        Row{"armed spacing", {0.5f, 5.0f}, true, true}, Row{"held", {0.5f, 5.0f}, false, false}}) {
    R r;
    r.block("Ground", {0.0f, -0.5f}, {100.0f, 1.0f});
    r.chase(r.point("Player", row.opponent));
    state::EnemyAttckFireSlot<TestFixture::kSlot>::StopRunToEnemy = row.armed;
    R::Health::StopPlayer = row.active;
    EXPECT_LT(r.runGame(3.0).firstUp, 0.0) << row.what;
  }
}

// ---- the dash: built, never asked for

template <class T>
struct EnemyDashTest : ::testing::Test {};
TYPED_TEST_SUITE(EnemyDashTest, EnemySlots);

TYPED_TEST(EnemyDashTest, OnlyARaisedRequestDashesAlongTheFacing) {
  constexpr int slot = TypeParam::value;
  using Dash = state::EnemyDashSlot<slot>;
  Rig r;
  r.effectTemplate("DashFx");
  GameObject& self = r.fighter("Enemy", {0.0f, 0.0f}, enemyLayer(slot), 0.0f);
  auto& dash = self.add<enemy::EnemyDashSlot<slot>>();
  dash.dashspeed = 3.0f;
  dash.Effectdash = {"DashFx"};
  state::EnemyHealthSlot<slot>::StopPlayer = true;
  r.seconds(1.0);
  EXPECT_EQ(self.position(), (Vec2{0.0f, 0.0f})) << "nothing raises the request";

  state::EnemyMove<slot>::facingRight = false;
  Dash::dashbutton = true;
  r.frames(1);
  EXPECT_EQ(self.position(), (Vec2{-3.0f, 0.0f}));
  EXPECT_TRUE(state::CamareShake::Shake);
  EXPECT_TRUE(Dash::timeAnim);
  EXPECT_EQ(r.countNamed("DashFx"), 1);
  r.seconds(0.32);
  EXPECT_FALSE(Dash::timeAnim);
  EXPECT_TRUE(Dash::dashbutton) << "until the cooldown ends";
  EXPECT_EQ(self.position(), (Vec2{-3.0f, 0.0f})) << "one dash per request";
  r.seconds(0.7);
  EXPECT_FALSE(Dash::dashbutton);
  EXPECT_EQ(dash.timedash, 1.0f);
}

TYPED_TEST(EnemyDashTest, StopsAtAWallInsteadOfCrossingIt) {
  constexpr int slot = TypeParam::value;
  Rig r;
  r.block("Wall", {2.0f, 0.0f}, {1.0f, 6.0f});  // faces at x = 1.5 and 2.5
  GameObject& self = r.fighter("Enemy", {0.0f, 0.0f}, enemyLayer(slot), 0.0f);
  auto& dash = self.add<enemy::EnemyDashSlot<slot>>();
  dash.dashspeed = 4.0f;
  state::EnemyHealthSlot<slot>::StopPlayer = true;
  state::EnemyMove<slot>::facingRight = true;
  r.frames(1);  // started
  state::EnemyDashSlot<slot>::dashbutton = true;
  r.frames(1);
  EXPECT_LE(self.position().x, 1.5f - kFighterSize.x / 2 + 1e-3f);
  EXPECT_GT(self.position().x, 1.4f - kFighterSize.x / 2);
}

}  // namespace
}  // namespace brawl::enemy_test
