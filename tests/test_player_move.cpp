// The player's run, jumps, facing and poses, and the rule that stops it once
// the match is decided for it.
#include <array>
#include <string>

#include "player_rig.h"

namespace brawl::test {
namespace {

using ActivePlayerMove = ActivePlayer;

namespace CollectTheBalls = state::CollectTheBalls;
using state::CollectTheBallsEnemy;
using state::CollectTheBallsEnemy1;
using state::CollectTheBallsEnemy2;
using state::CollectTheBallsPlayer;

// ---------------------------------------------------------------- freeze rule

struct FreezeCase {
  const char* name;
  // With all three flags false the match is a free-for-all.
  bool goToBall, team, threeVsOne;
  std::array<float, 3> enemyHealth;  // enemy slots 1, 2, 3
  std::array<int, 4> balls;          // player, enemy slots 1, 2, 3
  bool frozen;
};

// Each row leaves the player alive and sets up one match state. Health of 0 or less counts as
// dead, as the -5 shows, and empty braces give four zero ball counts. Three balls decide the match
// for whichever side holds them, so four do as well, while two on every side do not.
const FreezeCase kFreezeCases[] = {
    {"FreeForAllLastEnemyDead", false, false, false, {0, -5, 0}, {}, true},
    {"FreeForAllOneEnemyLeft", false, false, false, {0, 0, 1}, {}, false},
    {"TeamOpponentsDeadPartnerAlive", false, true, false, {100, 0, 0}, {}, true},
    {"TeamOneOpponentLeft", false, true, false, {0, 0, 20}, {}, false},
    // Three-against-one is tested before team: slot 1 is an opponent then.
    {"ThreeVsOneSlot1Alive", false, true, true, {100, 0, 0}, {}, false},
    {"ThreeVsOneAllDead", false, false, true, {0, 0, 0}, {}, true},
    {"BallsPlayerHasThree", true, false, false, {100, 100, 100}, {3, 0, 0, 0}, true},
    {"BallsEnemySlot3HasFour", true, false, false, {100, 100, 100}, {0, 0, 2, 4}, true},
    {"BallsNobodyHasThree", true, false, false, {100, 100, 100}, {2, 2, 2, 2}, false},
    // With the balls mode on, dead enemies do not decide the match.
    {"BallsEnemiesDeadNoBalls", true, false, false, {0, 0, 0}, {0, 0, 0, 0}, false},
};

// The fixture supplies a rig whose player has already been released, so the table only has to set
// the match state.
class FreezeRule : public ActivePlayerTable<FreezeCase> {};

TEST_P(FreezeRule, StopsThePlayerAndItsFireOnceTheMatchIsDecided) {
  const FreezeCase& c = GetParam();
  CollectTheBalls::GoToBall = c.goToBall;
  state::Team::_Team = c.team;
  state::Team::_3V1 = c.threeVsOne;
  // The names run one behind the slots: slot 1 is EnemyHealth, slot 2 is EnemyHealth1 and slot 3
  // is EnemyHealth2. The ball counters follow the same pattern, after the player's own at index 0.
  state::EnemyHealth::HealthPlayer = c.enemyHealth[0];
  state::EnemyHealth1::HealthPlayer = c.enemyHealth[1];
  state::EnemyHealth2::HealthPlayer = c.enemyHealth[2];
  CollectTheBallsPlayer::Balls = c.balls[0];
  CollectTheBallsEnemy::Balls = c.balls[1];
  CollectTheBallsEnemy1::Balls = c.balls[2];
  CollectTheBallsEnemy2::Balls = c.balls[3];
  // Raised beforehand so that a frozen match must be seen to clear it and an open match to leave
  // it alone.
  state::PastolFire::FirePastol = true;

  const float x0 = rig.pos().x;
  rig.w.input().setAxis("Horizontal", 1.0f);
  rig.run(0.5);

  // The player is still living and active either way.
  EXPECT_FALSE(state::PlayerHealth::StopPlayer);
  if (c.frozen) {
    EXPECT_EQ(rig.move->Spped, 0.0f);
    EXPECT_NEAR(rig.pos().x, x0, 1e-4);
    EXPECT_FALSE(state::PastolFire::FirePastol);
  } else {
    EXPECT_EQ(rig.move->Spped, 8.0f);
    // Half a second at speed 8 is about 4 units; 3 allows for the start.
    EXPECT_GT(rig.pos().x, x0 + 3.0f);
    EXPECT_TRUE(state::PastolFire::FirePastol);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FreezeRule, ::testing::ValuesIn(kFreezeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The freeze is one-way. Two frames with dead enemies set the speed to 0, and bringing the enemies
// back to 50 must not restore it.
TEST_F(ActivePlayerMove, FreezeLastsForTheSceneEvenWhenTheEnemiesComeBack) {
  state::EnemyHealth::HealthPlayer = state::EnemyHealth1::HealthPlayer =
      state::EnemyHealth2::HealthPlayer = 0.0f;
  rig.frames(2);
  state::EnemyHealth::HealthPlayer = state::EnemyHealth1::HealthPlayer =
      state::EnemyHealth2::HealthPlayer = 50.0f;
  const float x0 = rig.pos().x;
  // The push comes after the enemies are back, so a speed worked out afresh from their health
  // would move the fighter left.
  rig.w.input().setAxis("Horizontal", -1.0f);
  rig.run(0.5);
  EXPECT_EQ(rig.move->Spped, 0.0f);
  EXPECT_NEAR(rig.pos().x, x0, 1e-4);
}

// ---------------------------------------------------------------- running

TEST(PlayerMove, RunsAtAxisTimesSpeedOnlyWhileActive) {
  // The same half push is kept through both parts, so the only thing that changes between standing
  // still and running is the release. The wanted speed is 0.5 * 8 = 4.
  PlayerRig rig;
  rig.start();
  rig.w.input().setAxis("Horizontal", 0.5f);
  const float x0 = rig.pos().x;
  rig.run(0.5);
  EXPECT_NEAR(rig.pos().x, x0, 1e-4) << "held fighters do not move";

  rig.release();
  rig.run(0.1);
  EXPECT_FLOAT_EQ(rig.fighter->body()->velocity().x, 4.0f);
  EXPECT_EQ(rig.vy(), 0.0f) << "running on flat ground keeps the vertical speed at exactly 0";
}

// ---------------------------------------------------------------- ground jump

// Impulse over the fighter's mass: the speed right after a jump.
float jumpSpeed(PlayerRig& rig) { return rig.move->Jump / rig.fighter->body()->mass(); }

// An accepted press first only sets Jumping; the lift comes with a fixed step, after which the
// flag is down again. The height is the highest position sampled over 90 frames, measured from
// standing height.
TEST_F(ActivePlayerMove, JumpFromTheGroundLiftsAboutFiveUnits) {
  EXPECT_EQ(rig.move->Jump, 17.0f);
  rig.tap("Jump");
  EXPECT_TRUE(rig.move->Jumping) << "waits for the next fixed step";
  float top = rig.pos().y;
  for (int i = 0; i < 90; ++i) {
    rig.frames(1);
    top = std::max(top, rig.pos().y);
  }
  EXPECT_FALSE(rig.move->Jumping);
  EXPECT_EQ(rig.sounds("jump"), 1);
  EXPECT_NEAR(top - kStandY, 4.9f, 0.3f);
}

// Three signs together show that the press was dropped and not kept for later: no pending flag, no
// sound and no change of height.
TEST(PlayerMove, HeldPlayerCannotJump) {
  PlayerRig rig;
  rig.start();
  rig.tap("Jump");
  rig.run(0.3);
  EXPECT_FALSE(rig.move->Jumping);
  EXPECT_EQ(rig.sounds("jump"), 0);
  EXPECT_NEAR(rig.pos().y, kStandY, 0.02f);
}

struct AirPressCase {
  const char* name;
  bool groundJumpFirst;  // otherwise the fighter falls from a height
  // The sign is handed to runUntilVy, which brings the fighter to that part of its flight before
  // the press.
  int wantSign;          // the press comes while rising (+1) or falling (-1)
};
// The last row has no ground jump before it, so being in the air must be enough to refuse the
// press, whatever put the fighter there.
const AirPressCase kAirPressCases[] = {
    {"Rising", true, +1},
    {"FallingAfterJump", true, -1},
    {"FallingOffALedge", false, -1},
};

class NoGroundJumpInTheAir : public ::testing::TestWithParam<AirPressCase> {};

TEST_P(NoGroundJumpInTheAir, PressIsIgnored) {
  const AirPressCase& c = GetParam();
  // A start at height 12 leaves the fighter falling as soon as it is released, which stands in for
  // walking off a ledge.
  PlayerRig rig(c.groundJumpFirst ? Vec2{0.0f, kStandY} : Vec2{0.0f, 12.0f});
  rig.start();
  rig.release();
  if (c.groundJumpFirst) {
    rig.tap("Jump");
    // Gives the fixed step time to apply the jump before the vertical speed is searched.
    rig.run(0.1);
  }
  ASSERT_TRUE(rig.runUntilVy(c.wantSign));
  // One sound has been played if a ground jump came first and none otherwise, so the check
  // compares against this count and not a fixed number.
  const int jumpsBefore = rig.sounds("jump");
  rig.tap("Jump");
  // Read straight after the tap, when an accepted press would still show the flag set.
  EXPECT_FALSE(rig.move->Jumping);
  rig.run(0.1);
  EXPECT_EQ(rig.sounds("jump"), jumpsBefore);
}

INSTANTIATE_TEST_SUITE_P(Phases, NoGroundJumpInTheAir, ::testing::ValuesIn(kAirPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- air jump

struct AirJumpCase {
  const char* name;
  double pressAfter;  // seconds after the ground jump's press
  bool jumps;
};
// The limit of 0.2 s is bracketed by 0.15, which must fail, and 0.25, which must work. The late
// row checks that the chance does not run out while the fighter is still in the air.
const AirJumpCase kAirJumpCases[] = {
    {"TooSoon", 0.1, false},
    {"StillTooSoon", 0.15, false},
    {"Rising", 0.25, true},
    {"Falling", 0.9, true},  // past the top: the height does not depend on the fall
};

class AirJump : public ActivePlayerTable<AirJumpCase> {};

TEST_P(AirJump, AvailableFromAFifthOfASecondAfterTheGroundJump) {
  const AirJumpCase& c = GetParam();
  rig.tap("Jump");
  // The wait is one frame shorter than the table's time, which makes up for the frame spent on the
  // tap.
  rig.run(c.pressAfter - kFrame);
  // Guards the setup: at zero speed the fighter might be standing on the ground, and the checks
  // below would prove nothing.
  ASSERT_NE(rig.vy(), 0.0f);
  const float before = rig.vy();
  rig.move->DubleJump();
  if (!c.jumps) {
    // Exact equality is meant, since a refused jump must not touch the velocity and no step has
    // run in between.
    EXPECT_EQ(rig.vy(), before);
    EXPECT_FALSE(state::PlayerDublejump::Duble_jump);
    EXPECT_EQ(rig.sounds("jump"), 1);
    return;
  }
  // The speed is replaced and not added to. Rising at 0.25 s and falling at 0.9 s both end at the
  // same jump speed.
  EXPECT_NEAR(rig.vy(), jumpSpeed(rig), 1e-3);
  EXPECT_EQ(rig.sounds("jump"), 2);
  EXPECT_TRUE(rig.anim().getBool("isJumping"));
  // The effect appears where the fighter is, with the template's own rotation.
  rig.frames(1);
  const Vec2 at = rig.pos();
  EXPECT_FALSE(state::PlayerDublejump::Duble_jump);
  ASSERT_EQ(rig.count(kJumpFx), 1);
  GameObject* fx = rig.w.findByName(kJumpFx);
  EXPECT_NEAR(fx->position().x, at.x, 1e-4);
  EXPECT_NEAR(fx->position().y, at.y, 1e-4);
  EXPECT_EQ(fx->rotation(), kJumpFxRotation);
}

INSTANTIATE_TEST_SUITE_P(Timing, AirJump, ::testing::ValuesIn(kAirJumpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sound count serves as the tally: the ground jump makes 1, its air jump 2, the second ground
// jump 3. Neither refused air jump may raise it.
TEST_F(ActivePlayerMove, OneAirJumpPerGroundJumpAndNoneAfterLanding) {
  rig.tap("Jump");
  rig.run(0.3);
  rig.move->DubleJump();
  ASSERT_EQ(rig.sounds("jump"), 2);
  rig.run(0.1);
  const float v = rig.vy();
  rig.move->DubleJump();
  EXPECT_EQ(rig.vy(), v) << "second air jump";

  // A ground jump, its air jump becomes available, then the fighter lands.
  ASSERT_TRUE(rig.runUntilVy(0));
  rig.run(0.2);
  rig.tap("Jump");
  rig.run(0.3);
  // Shows that the air jump was on offer and left unused, so the false value after landing comes
  // from the landing.
  ASSERT_TRUE(rig.move->airJumpReady());
  ASSERT_TRUE(rig.runUntilVy(0));
  rig.frames(1);
  EXPECT_FALSE(rig.move->airJumpReady());
  rig.move->DubleJump();
  EXPECT_EQ(rig.vy(), 0.0f);
  EXPECT_EQ(rig.sounds("jump"), 3);
}

// The air jump is ready when the player dies, so the refusal has to come from the death and not
// from the timing rule.
TEST_F(ActivePlayerMove, NoAirJumpOnceDead) {
  rig.tap("Jump");
  rig.run(0.3);
  ASSERT_TRUE(rig.move->airJumpReady());
  state::PlayerHealth::HealthPlayer = 0.0f;
  rig.frames(1);
  ASSERT_TRUE(state::PlayerHealth::StopPlayer);
  const int jumps = rig.sounds("jump");
  rig.move->DubleJump();
  EXPECT_EQ(rig.sounds("jump"), jumps);
}

// ---------------------------------------------------------------- facing

struct FacingCase {
  const char* name;
  bool facingBefore;  // the shared flag as the last scene left it
  float axis;         // pushed for a moment, then released
  bool facingRight;
};
// The two pushes start from the opposite facing, so the flag has to change; the rows without a
// push must keep what they were given. A push of only -0.1 turns the fighter too, so there is no
// dead zone of that size.
const FacingCase kFacingCases[] = {
    {"RightThenRelease", false, 1.0f, true}, {"LeftThenRelease", true, -1.0f, false},
    {"SmallPushLeft", true, -0.1f, false},   {"NoPushKeepsLeftFromLastScene", false, 0.0f, false},
    {"NoPushKeepsRight", true, 0.0f, true},
};

class Facing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(Facing, FollowsTheLastNonZeroPushAndFlipsOnlyTheScaleSign) {
  const FacingCase& c = GetParam();
  // Unequal scales other than 1 make it visible if turning resets the size or touches y.
  PlayerRig rig({0.0f, kStandY}, {1.5f, 1.25f});
  state::PlayerMove::facingRight = c.facingBefore;
  rig.start();
  // The facing left by the last scene shows before the fighter is released, so applying it cannot
  // wait for the first movement.
  EXPECT_EQ(rig.fighter->localScale().x, c.facingBefore ? 1.5f : -1.5f) << "applied while held";
  rig.release();
  rig.w.input().setAxis("Horizontal", c.axis);
  rig.run(0.2);
  rig.w.input().setAxis("Horizontal", 0.0f);
  // The half second without a push checks that an axis of 0 does not turn the fighter back.
  rig.run(0.5);
  EXPECT_EQ(state::PlayerMove::facingRight, c.facingRight);
  EXPECT_EQ(rig.fighter->localScale().x, c.facingRight ? 1.5f : -1.5f);
  EXPECT_EQ(rig.fighter->localScale().y, 1.25f);
}

INSTANTIATE_TEST_SUITE_P(Pushes, Facing, ::testing::ValuesIn(kFacingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- poses

enum class Phase { Ground, Rising, Falling };

struct PoseCase {
  const char* name;
  bool armed;
  Phase phase;
  float axis;
  // isRuning, Pastol, isJumping, isIdleing, IsJumpingPastol, IsIdelWeapon, JumpingSwitch
  std::array<bool, 7> want;
};
// The order must match the columns of want, because the test pairs the two arrays by index.
constexpr std::array<const char*, 7> kPoseNames{"isRuning",     "Pastol",          "isJumping",
                                                "isIdleing",    "IsJumpingPastol", "IsIdelWeapon",
                                                "JumpingSwitch"};
// Some columns are less obvious than their names. Unarmed, isIdleing is off only while rising, so
// it stays on during a run; armed, IsIdelWeapon does the same. JumpingSwitch is on in every armed
// row. Running shows on the ground alone: UnarmedRising and ArmedFalling push the axis at 1 and
// still have isRuning and Pastol off.
const PoseCase kPoseCases[] = {
    {"UnarmedIdle", false, Phase::Ground, 0, {0, 0, 0, 1, 0, 0, 0}},
    {"UnarmedRun", false, Phase::Ground, 1, {1, 0, 0, 1, 0, 0, 0}},
    {"UnarmedRising", false, Phase::Rising, 1, {0, 0, 1, 0, 0, 0, 0}},
    {"UnarmedFalling", false, Phase::Falling, 0, {0, 0, 1, 1, 0, 0, 0}},
    {"ArmedIdle", true, Phase::Ground, 0, {0, 0, 0, 0, 0, 1, 1}},
    {"ArmedRun", true, Phase::Ground, -1, {0, 1, 0, 0, 0, 1, 1}},
    {"ArmedRising", true, Phase::Rising, 0, {0, 0, 0, 0, 1, 0, 1}},
    {"ArmedFalling", true, Phase::Falling, 1, {0, 0, 0, 0, 1, 1, 1}},
};

class Poses : public ActivePlayerTable<PoseCase> {};

TEST_P(Poses, FollowWeaponAndVerticalSpeed) {
  const PoseCase& c = GetParam();
  // Start from the other weapon state so that stale parameters would show.
  state::PastolFire::animator = !c.armed;
  rig.run(0.1);
  state::PastolFire::animator = c.armed;
  rig.w.input().setAxis("Horizontal", c.axis);
  if (c.phase != Phase::Ground) {
    rig.tap("Jump");
    // Lets the jump leave the ground, so that the search for a rising or falling speed does not
    // begin at rest.
    rig.run(0.1);
    ASSERT_TRUE(rig.runUntilVy(c.phase == Phase::Rising ? +1 : -1));
    // One more frame gives the pose parameters time to follow the speed that was just reached.
    rig.frames(1);
  } else {
    rig.run(0.1);
  }
  for (std::size_t i = 0; i < kPoseNames.size(); ++i)
    EXPECT_EQ(rig.anim().getBool(kPoseNames[i]), c.want[i]) << kPoseNames[i];
}

INSTANTIATE_TEST_SUITE_P(States, Poses, ::testing::ValuesIn(kPoseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brawl::test
