// The movement brain of the computer fighters: chase and punch, armed spacing,
// standing down, backing away from something on the head, the ball chase and
// the turn-to-face tick, for each enemy slot and where the slots differ.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "enemy/enemy_damage.h"
#include "enemy/move.h"
#include "enemy_rig.h"

namespace brawl::enemy_test {
namespace {

constexpr float kSpeed = 8.0f;

template <int Slot>
struct MoveRig : Rig {
  using Brain = enemy::EnemyMove<Slot>;
  using Move = state::EnemyMove<Slot>;
  using Health = state::EnemyHealthSlot<Slot>;
  using Fire = state::PastolFireSlot<Slot>;
  using Seek = state::EnemyAttckFireSlot<Slot>;
  using Melee = state::DamageAttackMeleeSlot<Slot>;
  using Head = state::EnemyHeadSlot<Slot>;

  GameObject* self = nullptr;
  GameObject* player = nullptr;
  std::array<GameObject*, 2> others{};
  Brain* brain = nullptr;

  // Everybody living; the player far to the right, the other two enemies far
  // off, so the player is the nearest candidate. The brain is held until
  // release().
  MoveRig() {
    for (int c = 0; c < 4; ++c) healthOf(c) = 100.0f;
    player = &point("Player", {30.0f, 0.0f});
    others[0] = &point("OtherA", {0.0f, 100.0f});
    others[1] = &point("OtherB", {0.0f, -100.0f});
    self = &fighter("Enemy", {0.0f, 0.0f}, enemyLayer(Slot), 0.0f);
    brain = &self->add<Brain>();
    brain->Speed = kSpeed;
    brain->target = {player->ref(), others[0]->ref(), others[1]->ref()};
    brain->Dis = {0.0f, 0.0f, 0.0f};
    brain->Enemy = player->ref();
    frames(1);  // started, still held
  }

  void release() { Health::StopPlayer = true; }
  Animator& anim() { return *self->animator(); }
  Vec2 pos() const { return self->position(); }
  int strikes() { return anim().triggerCount("AttackHand"); }
  void arm() {
    Fire::animator = true;
    Seek::StopRunToEnemy = true;
  }
  // Collect-the-balls, balls in play, without the ball-count win rule.
  void ballMode(Vec2 ballAt) {
    state::Balls::_Balls = point("Ball", ballAt).ref();
    state::CollectTheBalls::GoToBall = true;
    state::StopRunToBalllllllls::StopruntoBall = true;
  }
  void killAllButSelf() {
    for (int c = 0; c < 4; ++c)
      if (c != Slot) healthOf(c) = 0.0f;
  }
};

template <class T>
using EnemyMoveTest = SlotTest<MoveRig, T>;
TYPED_TEST_SUITE(EnemyMoveTest, EnemySlots);

TYPED_TEST(EnemyMoveTest, ChasesTheOpponentAtItsSpeedFacingIt) {
  typename TestFixture::R r;
  r.place(*r.player, {-10.0f, 0.0f});
  r.release();
  r.seconds(0.5);
  EXPECT_NEAR(r.pos().x, -kSpeed * 0.5f, 1e-3f);
  EXPECT_FALSE(TestFixture::R::Move::facingRight);
  EXPECT_LT(r.self->localScale().x, 0.0f) << "mirrored after the turning step";
  EXPECT_TRUE(r.anim().getBool("isRuning"));
  EXPECT_FALSE(r.anim().getBool("isIdleing"));
  EXPECT_EQ(state::PastolRotationSlot<TestFixture::kSlot>::Enemy, r.player->ref())
      << "the opponent is published as the aim target";
}

TYPED_TEST(EnemyMoveTest, ExactlyTwoAwayNeitherMovesNorStrikes) {
  typename TestFixture::R r;
  r.place(*r.player, {2.0f, 0.0f});
  r.release();
  r.seconds(1.0);
  EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(r.strikes(), 0);
  EXPECT_FALSE(TestFixture::R::Melee::DamagePlayer);
  EXPECT_EQ(TestFixture::R::Move::timeattck, 1);
}

TYPED_TEST(EnemyMoveTest, StrikesAtMostOncePerCooldownWhileInReach) {
  typename TestFixture::R r;
  r.place(*r.player, {-1.5f, 0.0f});
  r.release();
  std::vector<double> strikeTimes;
  int requests = 0;
  for (int i = 0; i < 100; ++i) {  // 2 s
    const int before = r.strikes();
    r.frames(1);
    if (r.strikes() > before) strikeTimes.push_back(r.now());
    if (TestFixture::R::Melee::DamagePlayer) {
      ++requests;
      TestFixture::R::Melee::DamagePlayer = false;  // the hit consumes its request
    }
  }
  ASSERT_GE(strikeTimes.size(), 4u) << "keeps punching while the opponent stays in reach";
  for (std::size_t i = 1; i < strikeTimes.size(); ++i)
    EXPECT_GE(strikeTimes[i] - strikeTimes[i - 1], 0.4 - 1e-9);
  EXPECT_EQ(requests, static_cast<int>(strikeTimes.size())) << "one hit request per strike";
  EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f})) << "holds its ground while punching";
  EXPECT_FALSE(TestFixture::R::Move::facingRight) << "turns to the opponent it punches";
  EXPECT_FALSE(r.anim().getBool("isRuning"));
}

enum class Motion { Approach, Hold, Retreat };

TYPED_TEST(EnemyMoveTest, ArmedSpacingAroundAFiringDistanceOfTen) {
  constexpr int slot = TestFixture::kSlot;
  using R = typename TestFixture::R;
  struct Row {
    float d;
    Motion motion;
    bool fireBefore;
    bool fireAfter;
    bool facingRight;
    bool strikes = false;
  };
  // The opponent is to the right. Slot 1's retreat drops the fire request and
  // turns its back; the others keep the request and face the opponent. Too
  // near to fire with room behind, it only backs off.
  const bool slotOne = slot == 1;
  const Row rows[] = {
      {25.0f, Motion::Approach, false, false, true},
      {12.5f, Motion::Approach, false, true, true},
      {12.0f, Motion::Hold, false, true, true},  // turned only by the fire request
      {11.0f, Motion::Hold, false, true, true},
      {10.0f, Motion::Retreat, false, true, true},
      {5.0f, Motion::Retreat, false, true, true},
      {1.0f, Motion::Retreat, false, true, true},
      {0.5f, Motion::Retreat, true, !slotOne, !slotOne},
      {0.5f, Motion::Retreat, false, false, !slotOne},
  };
  for (const Row& row : rows) {
    R r;
    r.arm();
    r.brain->Randomdis = 10;
    r.place(*r.player, {row.d, 0.0f});
    R::Fire::FirePastol = row.fireBefore;
    R::Move::facingRight = !row.facingRight;
    r.release();
    r.frames(1);
    const float x = r.pos().x;
    switch (row.motion) {
      case Motion::Approach:
        EXPECT_NEAR(x, kSpeed * kStep, 1e-5f) << "d " << row.d;
        break;
      case Motion::Hold:
        EXPECT_EQ(x, 0.0f) << "d " << row.d;
        break;
      case Motion::Retreat:
        EXPECT_NEAR(x, -kSpeed * kStep, 1e-5f) << "d " << row.d;
        break;
    }
    EXPECT_EQ(R::Fire::FirePastol, row.fireAfter) << "d " << row.d;
    EXPECT_EQ(R::Move::facingRight, row.facingRight) << "d " << row.d;
    EXPECT_EQ(r.strikes(), row.strikes ? 1 : 0) << "d " << row.d;
    EXPECT_EQ(R::Melee::DamagePlayer, row.strikes) << "d " << row.d;
    if (row.motion != Motion::Hold) {
      EXPECT_TRUE(r.anim().getBool("Pastol")) << "d " << row.d;
    }
  }
}

TYPED_TEST(EnemyMoveTest, ArmedButRunningToAWeaponItLeavesSpacingAndFireAlone) {
  using R = typename TestFixture::R;
  for (float d : {25.0f, 5.0f}) {  // would approach; would retreat and fire
    R r;
    r.arm();
    R::Seek::RunToWeapon = true;
    r.brain->Randomdis = 10;
    r.place(*r.player, {d, 0.0f});
    r.release();
    r.frames(1);
    EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f})) << "d " << d;
    EXPECT_FALSE(R::Fire::FirePastol) << "d " << d;
  }
}

// Too near to fire and backed against a wall, so its retreat goes nowhere: an
// armed fighter that only kept its distance would stand beside its opponent
// for good, neither hurting the other. Its punch must still land.
TYPED_TEST(EnemyMoveTest, ArmedAndTooNearToFireAgainstAWallItPunches) {
  constexpr int slot = TestFixture::kSlot;
  using R = typename TestFixture::R;
  R r;
  r.block("Wall", {-1.0f, 0.0f}, {1.0f, 6.0f});  // face at x = -0.5, just behind it
  GameObject& victim = r.fighter("PlayerBody", {0.95f, 0.0f}, kPlayerLayer, 0.0f);
  r.brain->target = {victim.ref(), r.others[0]->ref(), r.others[1]->ref()};
  r.brain->Enemy = victim.ref();
  auto& punch = r.self->template add<enemy::EnemyMelee<slot>>();
  punch.Damage = 10.0f;
  punch.Point = r.point("Fist", {0.6f, 0.0f}, r.self).ref();
  punch.Player = static_cast<int>(bit(kPlayerLayer));
  r.arm();
  r.brain->Randomdis = 10;
  r.release();
  r.seconds(2.0);
  const float d = distance(r.pos(), victim.position());
  ASSERT_LT(d, R::Brain::kFireMin) << "the wall keeps it within reach";
  EXPECT_GE(r.strikes(), 4) << "a strike whenever the cooldown allows";
  EXPECT_LT(healthOf(0), 100.0f - 30.0f) << "its punches hurt the opponent";
}

TYPED_TEST(EnemyMoveTest, StandsDownForGoodOnceEveryOpponentIsDead) {
  using R = typename TestFixture::R;
  R r;
  r.place(*r.player, {5.0f, 0.0f});
  r.killAllButSelf();
  r.release();
  R::Fire::FirePastol = true;
  r.frames(1);
  EXPECT_TRUE(R::Move::StopRun);
  EXPECT_TRUE(r.anim().getBool("isIdleing"));
  EXPECT_FALSE(r.anim().getBool("isRuning"));
  EXPECT_FALSE(R::Fire::FirePastol);

  healthOf(0) = 100.0f;  // the player respawns next to it
  r.place(*r.player, {1.0f, 0.0f});
  r.seconds(1.0);
  EXPECT_TRUE(R::Move::StopRun);
  EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(r.strikes(), 0);
}

TYPED_TEST(EnemyMoveTest, BallModeStandDownEndsWhenAnOpponentLivesAgain) {
  using R = typename TestFixture::R;
  R r;
  state::CollectTheBalls::GoToBall = true;  // no ball-count win rule, no ball yet
  r.place(*r.player, {-10.0f, 0.0f});
  r.killAllButSelf();
  r.release();
  r.seconds(0.2);
  EXPECT_TRUE(r.brain->StopRun2);
  EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f}));

  healthOf(0) = 100.0f;
  r.seconds(0.5);
  EXPECT_FALSE(r.brain->StopRun2);
  EXPECT_FALSE(R::Move::StopRun);
  EXPECT_LT(r.pos().x, -3.0f) << "back to chasing";
}

TYPED_TEST(EnemyMoveTest, BacksAwaySidewaysFromSomethingOnItsHead) {
  using R = typename TestFixture::R;
  struct Row {
    Vec2 opponent;
    bool moves;
  };
  const Row rows[] = {{{10.0f, 3.0f}, true}, {{1.5f, 0.0f}, true}, {{20.0f, 0.0f}, false}};
  for (const Row& row : rows) {
    R r;
    r.place(*r.player, row.opponent);
    R::Head::UpHead = true;
    R::Move::facingRight = false;
    r.release();
    r.seconds(0.5);
    if (row.moves) {
      EXPECT_NEAR(r.pos().x, -kSpeed * 0.5f, 1e-3f) << "away from x " << row.opponent.x;
      EXPECT_EQ(r.pos().y, 0.0f) << "horizontally only";
      EXPECT_TRUE(R::Move::facingRight) << "still facing the opponent";
      EXPECT_TRUE(r.anim().getBool("isRuning"));
    } else {
      EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f})) << "at 15 or farther it stands";
      EXPECT_FALSE(R::Move::facingRight);
    }
    EXPECT_EQ(r.strikes(), 0);
  }
}

TYPED_TEST(EnemyMoveTest, HeldOrDeadItNeitherMovesNorChoosesAnew) {
  using R = typename TestFixture::R;
  R r;
  r.place(*r.player, {-10.0f, 0.0f});
  r.place(*r.others[0], {3.0f, 0.0f});  // now the nearest candidate
  r.seconds(0.5);
  EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(r.brain->Enemy, r.player->ref());
  r.release();
  r.frames(1);
  EXPECT_EQ(r.brain->Enemy, r.others[0]->ref());
}

TYPED_TEST(EnemyMoveTest, AfterTheMatchItOnlyChoosesItsOpponent) {
  using R = typename TestFixture::R;
  R r;
  r.place(*r.player, {-10.0f, 0.0f});
  r.place(*r.others[0], {3.0f, 0.0f});
  state::Winner::StopWin = true;
  r.release();
  r.seconds(0.5);
  EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(r.brain->Enemy, r.others[0]->ref());
}

TYPED_TEST(EnemyMoveTest, TurnTickComesAfterFiveSecondsThenByTheSlotsPeriod) {
  constexpr int slot = TestFixture::kSlot;
  const double period = std::array<double, 3>{3.0, 5.0, 4.0}[slot - 1];
  typename TestFixture::R r;  // held: nothing consumes the tick
  std::vector<double> ticks;
  while (r.now() < 5.0 + 2.0 * period + 0.5) {
    r.frames(1);
    if (TestFixture::R::Move::positiontme) {
      ticks.push_back(r.now());
      r.brain->Timeposition();
    }
  }
  ASSERT_EQ(ticks.size(), 3u);
  EXPECT_NEAR(ticks[0], 5.0, kStep + 1e-6);
  EXPECT_NEAR(ticks[1] - ticks[0], period, 1e-6);
  EXPECT_NEAR(ticks[2] - ticks[1], period, 1e-6);
}

TYPED_TEST(EnemyMoveTest, TheTurnTickTurnsWithoutMoving) {
  using R = typename TestFixture::R;
  R r;
  r.place(*r.player, {-10.0f, 0.0f});
  R::Move::facingRight = true;
  r.brain->_Timeposition();
  r.release();
  r.frames(1);
  EXPECT_EQ(r.pos(), (Vec2{0.0f, 0.0f}));
  EXPECT_FALSE(R::Move::facingRight);
  EXPECT_FALSE(TestFixture::R::Move::positiontme) << "consumed";
  r.frames(1);
  EXPECT_LT(r.pos().x, 0.0f);
}

TYPED_TEST(EnemyMoveTest, FiringDistanceIsRedrawnFromFourToFifteen) {
  typename TestFixture::R r;
  std::array<int, 16> seen{};
  for (int i = 0; i < 400; ++i) {
    r.brain->RendomDis();
    const int d = r.brain->Randomdis;
    ASSERT_GE(d, 4);
    ASSERT_LE(d, 15);
    seen[d]++;
  }
  for (int d = 4; d <= 15; ++d) EXPECT_GT(seen[d], 0) << d;
  // And by itself every half second.
  r.brain->Randomdis = 0;
  r.seconds(0.52);
  EXPECT_GE(r.brain->Randomdis, 4);
}

TYPED_TEST(EnemyMoveTest, FacingSurvivesIntoTheNextMatch) {
  using R = typename TestFixture::R;
  R r;
  R::Move::facingRight = false;  // as the last match left it
  // The next match's brain starts with the shared facing as it was.
  GameObject& f = r.fighter("NextEnemy", {0.0f, 5.0f}, enemyLayer(TestFixture::kSlot), 0.0f);
  f.add<typename R::Brain>();
  r.frames(1);
  EXPECT_FALSE(R::Move::facingRight);
  EXPECT_LT(f.localScale().x, 0.0f);
}

// ---- ball mode

TYPED_TEST(EnemyMoveTest, RunsToANearBallEvenWhileOpponentsLiveAndStillPunches) {
  using R = typename TestFixture::R;
  R r;
  r.ballMode({10.0f, 0.0f});
  r.place(*r.player, {-5.0f, 0.0f});
  r.release();
  r.frames(10);
  EXPECT_NEAR(r.pos().x, kSpeed * 10 * kStep, 1e-3f) << "toward the ball, away from the opponent";
  EXPECT_TRUE(R::Move::BallsDis);
  EXPECT_TRUE(R::Move::facingRight);
  EXPECT_EQ(r.strikes(), 0);

  r.place(*r.player, {r.pos().x + 1.0f, 0.0f});
  r.frames(1);
  EXPECT_EQ(r.strikes(), 1);
  EXPECT_TRUE(R::Melee::DamagePlayer);
}

TYPED_TEST(EnemyMoveTest, AFarBallOnlyOnceEveryOpponentIsDead) {
  using R = typename TestFixture::R;
  R r;
  r.ballMode({30.0f, 0.0f});
  r.place(*r.player, {-10.0f, 0.0f});
  r.release();
  r.seconds(0.25);
  EXPECT_FALSE(R::Move::BallsDis);
  EXPECT_LT(r.pos().x, 0.0f) << "chases the living opponent instead";

  r.killAllButSelf();
  const float x0 = r.pos().x;
  r.seconds(0.25);
  EXPECT_TRUE(R::Move::BallsDis);
  EXPECT_GT(r.pos().x, x0);
}

// ---- where the slots differ

TYPED_TEST(EnemyMoveTest, UnarmedChaseStepsFromTheObjectForSlotOneAndTheBodyOtherwise) {
  constexpr int slot = TestFixture::kSlot;
  typename TestFixture::R r;
  r.place(*r.player, {20.0f, 0.0f});
  r.release();
  // The object is moved while its body stays; a frame too short for a physics
  // step shows which of the two the chase starts from.
  r.self->setPosition({3.0f, 0.0f});
  r.frames(1, 0.01);
  const float step = kSpeed * 0.01f;
  const float from = slot == 1 ? 3.0f : 0.0f;
  EXPECT_NEAR(r.pos().x, from + step, 1e-5f);
}

// However long a frame, a step of the chase does not carry the fighter through
// a wall between it and its opponent.
TYPED_TEST(EnemyMoveTest, AChaseStepStopsAtAWall) {
  typename TestFixture::R r;
  r.block("Wall", {3.0f, 0.0f}, {1.0f, 6.0f});  // faces at x = 2.5 and 3.5
  r.place(*r.player, {6.0f, 0.0f});
  r.release();
  r.frames(1, 0.5);  // a step of 4 units
  EXPECT_LE(r.pos().x, 2.5f - kFighterSize.x / 2 + 1e-3f);
  EXPECT_GT(r.pos().x, 2.4f - kFighterSize.x / 2);
}

TYPED_TEST(EnemyMoveTest, BallRunIdleFlagsFollowTheSlot) {
  constexpr int slot = TestFixture::kSlot;
  using R = typename TestFixture::R;
  struct Row {
    const char* what;
    float ballX;
    bool team;
    bool opponentsDead;
    std::array<bool, 3> idleAfter;  // "isIdleing" after the frame, by slot
  };
  const Row rows[] = {
      {"ball within 20", 10.0f, false, false, {true, false, false}},
      {"ball beyond 20, free-for-all", 30.0f, false, true, {false, false, false}},
      {"ball beyond 20, team mode", 30.0f, true, true, {false, true, false}},
  };
  for (const Row& row : rows) {
    R r;
    r.ballMode({row.ballX, 0.0f});
    state::Team::_Team = row.team;
    r.place(*r.player, {-5.0f, 0.0f});
    if (row.opponentsDead) r.killAllButSelf();
    r.anim().setBool("isIdleing", true);
    r.release();
    r.frames(1);
    EXPECT_TRUE(R::Move::BallsDis) << row.what;
    EXPECT_GT(r.pos().x, 0.0f) << row.what;
    EXPECT_EQ(r.anim().getBool("isIdleing"), row.idleAfter[slot - 1]) << row.what;
  }
}

TYPED_TEST(EnemyMoveTest, JumpOperationPushesUpWithTheSlotsForce) {
  constexpr int slot = TestFixture::kSlot;
  registerAllComponents();  // run alone, no rig has registered the types yet
  const auto* type = ComponentRegistry::global().find(state::EnemyMove<slot>::kClass);
  ASSERT_NE(type, nullptr);
  const auto* jump = type->op("Jump_");
  if (slot == 3) {
    EXPECT_EQ(jump, nullptr) << "slot 3 has no such operation";
    return;
  }
  ASSERT_NE(jump, nullptr);
  const float force = slot == 1 ? 1000.0f : 700.0f;
  typename TestFixture::R r;
  Body& body = *r.self->body();
  (*jump)(*r.brain);
  r.frames(1);
  EXPECT_NEAR(body.velocity().y, force / body.mass() * kStep, 1e-3f);
  // Only from a standstill.
  const float vy = body.velocity().y;
  (*jump)(*r.brain);
  r.frames(1);
  EXPECT_EQ(body.velocity().y, vy);
}

}  // namespace
}  // namespace brawl::enemy_test
