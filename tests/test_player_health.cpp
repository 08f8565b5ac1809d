// The player's health: maximum from the upgrade and the one-shot mode, the
// bar over the fighter, death once with its effect, and the revival.
#include <string>

#include "common/scene_refs.h"
#include "player_rig.h"

namespace brawl::test {
namespace {

using ActivePlayerHealth = ActivePlayer;

// Collider 0 of the fighter's body is the one that the death and revival tests watch being
// switched off and on.
bool bodyColliderOn(PlayerRig& rig) { return rig.fighter->body()->colliderEnabled(0); }

struct MaxHealthCase {
  const char* name;
  std::int32_t oneShot;
  float healthUp;
  float before;  // health the last scene left behind
  float want;
};
const MaxHealthCase kMaxHealthCases[] = {
    {"OneShotIgnoresTheUpgrade", 1, 25.0f, 60.0f, 0.1f},
    {"UpgradeAddsToTheBase", 0, 25.0f, 0.0f, 125.0f},
    {"NoUpgrade", 0, 0.0f, -3.0f, 100.0f},
    // A mode value the game never writes leaves health alone.
    {"UnknownModeValue", 7, 25.0f, 42.0f, 42.0f},
};

class MaxHealth : public ::testing::TestWithParam<MaxHealthCase> {};

// Preferences and leftover health have to be in place before the first frame, because the values
// are checked right after that frame. The fighter is never released here, which is why StopPlayer
// must still be true.
TEST_P(MaxHealth, SetAtStartFromTheStoredUpgradeAndMode) {
  const MaxHealthCase& c = GetParam();
  PlayerRig rig;
  keys::write(rig.w.prefs(), keys::OneShot, c.oneShot);
  keys::write(rig.w.prefs(), keys::HealthUp, c.healthUp);
  state::PlayerHealth::HealthPlayer = c.before;
  rig.frames(1);
  EXPECT_EQ(state::ButtonOneShot::OneShot, c.oneShot);
  EXPECT_EQ(state::HealthUpgrade::HealthUpgrade_, c.healthUp);
  EXPECT_FLOAT_EQ(state::PlayerHealth::HealthPlayer, c.want);
  EXPECT_TRUE(state::PlayerHealth::StopPlayer) << "held until the fight starts";
}

INSTANTIATE_TEST_SUITE_P(Modes, MaxHealth, ::testing::ValuesIn(kMaxHealthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Health and damage are the same float, so 0.1 - 0.1 is exactly 0 and this also pins down that
// zero health counts as dead.
TEST(PlayerHealth, OneShotModeTheSmallestHitKills) {
  PlayerRig rig;
  keys::write(rig.w.prefs(), keys::OneShot, 1);
  rig.start();
  rig.release();
  EXPECT_EQ(rig.bar->widget()->maxValue, 0.1f);
  state::PlayerHealth::HealthPlayer -= 0.1f;  // the smallest damage any source deals
  rig.frames(1);
  EXPECT_TRUE(state::PlayerHealth::StopPlayer);
  EXPECT_EQ(rig.count(kDeathFx), 1);
}

// The point is moved away from its default place first, so a bar that ignored it would miss the
// position checks. The fill is value over maximum: 25 / 100 = 0.25.
TEST_F(ActivePlayerHealth, BarFollowsItsPointAndShowsTheShareLeft) {
  rig.barPoint->setLocalPosition({0.4f, 2.2f});
  state::PlayerHealth::HealthPlayer = 25.0f;
  rig.frames(1);
  const Widget& bar = *rig.bar->widget();
  EXPECT_EQ(bar.maxValue, 100.0f);
  EXPECT_EQ(bar.value, 25.0f);
  EXPECT_FLOAT_EQ(bar.fill, 0.25f);
  EXPECT_NEAR(rig.bar->position().x, rig.barPoint->position().x, 1e-4);
  EXPECT_NEAR(rig.bar->position().y, rig.barPoint->position().y, 1e-4);
}

// ---------------------------------------------------------------- death

struct DeathCase {
  const char* name;
  // A held fighter already has StopPlayer set, so its death ends in the same state but without an
  // effect.
  bool released;  // killed while active, or while still held
  float health;   // what the hit leaves
  int effects;
};
// Zero and below zero must behave alike, so the test for death cannot be an equality with 0.
const DeathCase kDeathCases[] = {
    {"ActiveToZero", true, 0.0f, 1},
    {"ActiveBelowZero", true, -30.0f, 1},
    {"HeldToZero", false, 0.0f, 0},
};

class Death : public ::testing::TestWithParam<DeathCase> {};

TEST_P(Death, OnceWithItsEffectThenHeldInvisibleAndWithoutCollider) {
  const DeathCase& c = GetParam();
  PlayerRig rig;
  rig.start();
  if (c.released) rig.release();
  rig.run(0.1);
  state::PastolFire::Pastol = true;
  // Taken before the hit, because the effect must appear where the fighter stood when it was
  // killed.
  const Vec2 at = rig.pos();
  state::PlayerHealth::HealthPlayer = c.health;
  rig.run(0.5);  // the death steps run every frame
  // Half a second covers many frames of the death steps, so a count of exactly 1 shows that the
  // effect is not spawned again. It is an assertion because the lines below dereference the object
  // found by name.
  ASSERT_EQ(rig.count(kDeathFx), c.effects);
  if (c.effects) {
    GameObject* fx = rig.w.findByName(kDeathFx);
    EXPECT_NEAR(fx->position().x, at.x, 1e-3);
    EXPECT_NEAR(fx->position().y, at.y, 1e-3);
    EXPECT_EQ(fx->rotation(), 0.0f);
  }
  EXPECT_TRUE(state::PlayerHealth::StopPlayer);
  EXPECT_FALSE(rig.fighter->sprite()->enabled);
  EXPECT_FALSE(bodyColliderOn(rig));
  EXPECT_FALSE(rig.head->activeSelf());
  EXPECT_FALSE(rig.bar->activeSelf());
  // Set to true before the hit, so false here shows that dying cleared it.
  EXPECT_FALSE(state::PastolFire::Pastol);
  EXPECT_TRUE(rig.anim().getBool("Death"));
}

INSTANTIATE_TEST_SUITE_P(Hits, Death, ::testing::ValuesIn(kDeathCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DeadBodyCase {
  const char* name;
  bool balls;
  bool restsOnGround;
};
const DeadBodyCase kDeadBodyCases[] = {
    {"BallsModeRestsOnTheGround", true, true},
    {"OtherModesFallThrough", false, false},
};

class DeadBody : public ::testing::TestWithParam<DeadBodyCase> {};

// Both cases make the sprite invisible. What differs is the collider: with it the body lands and
// stays at standing height, without it the body drops through the floor, past -10 within the two
// seconds.
TEST_P(DeadBody, KeepsItsColliderNearGroundOnlyInTheBallsMode) {
  const DeadBodyCase& c = GetParam();
  PlayerRig rig({0.0f, 3.0f});  // killed in the air, 2 units above standing height
  state::CollectTheBalls::GoToBall = c.balls;
  rig.start();
  rig.release();
  state::PlayerHealth::HealthPlayer = 0.0f;
  rig.run(2.0);
  EXPECT_FALSE(rig.fighter->sprite()->enabled) << "invisible either way";
  if (c.restsOnGround) {
    EXPECT_NEAR(rig.pos().y, kStandY, 0.05f);
    EXPECT_TRUE(bodyColliderOn(rig));
    // In balls mode the head stays active along with the collider, unlike in the Death cases,
    // where both go off.
    EXPECT_TRUE(rig.head->activeSelf());
  } else {
    EXPECT_LT(rig.pos().y, -10.0f);
    EXPECT_FALSE(bodyColliderOn(rig));
    EXPECT_FALSE(rig.head->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DeadBody, ::testing::ValuesIn(kDeadBodyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- revival

// Balls mode: dead, armed and mid-jump pose, then the wave asks for a revival.
struct Revival : ::testing::Test {
  PlayerRig rig;
  void SetUp() override {
    // An upgrade of 20 makes the full health 120, a figure that the revival must reach from the
    // preferences and not from a fixed 100.
    keys::write(rig.w.prefs(), keys::HealthUp, 20.0f);
    state::CollectTheBalls::GoToBall = true;
    rig.start();
    rig.release();
    state::PastolFire::animator = true;
    rig.anim().setBool("isJumping", true);
    rig.anim().setBool("isRuning", true);
    rig.anim().setBool("JumpingSwitch", true);
    // Health starts the revival below zero, so adding to it would give 108 and not the expected
    // 120.
    state::PlayerHealth::HealthPlayer = -12.0f;
    rig.run(0.5);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the revival tests start
    // from a player that is really dead.
    ASSERT_TRUE(state::PlayerHealth::StopPlayer);
    // Cleared after death so that a true value later must come from the revival.
    rig.anim().setBool("isIdleing", false);
  }
};

TEST_F(Revival, BackAtFullHealthIdleAndUnarmedATenthOfASecondAfterTheRequest) {
  state::Respown::_Player = true;
  rig.frames(1);
  EXPECT_FLOAT_EQ(state::PlayerHealth::HealthPlayer, 120.0f) << "refilled at once";
  EXPECT_TRUE(state::PlayerHealth::StopPlayer) << "still held for a moment";
  rig.run(0.05);
  EXPECT_TRUE(state::PlayerHealth::StopPlayer);
  // The request flag stays up during the wait and drops together with StopPlayer.
  EXPECT_TRUE(state::Respown::_Player);
  rig.run(0.07);

  EXPECT_FALSE(state::PlayerHealth::StopPlayer);
  EXPECT_FALSE(state::Respown::_Player);
  EXPECT_FLOAT_EQ(state::PlayerHealth::HealthPlayer, 120.0f);
  EXPECT_FALSE(state::PastolFire::animator);
  EXPECT_TRUE(rig.fighter->sprite()->enabled);
  EXPECT_TRUE(bodyColliderOn(rig));
  EXPECT_TRUE(rig.head->activeSelf());
  EXPECT_TRUE(rig.bar->activeSelf());
  EXPECT_FLOAT_EQ(rig.bar->widget()->fill, 1.0f);
  EXPECT_TRUE(rig.anim().getBool("isIdleing"));
  EXPECT_FALSE(rig.anim().getBool("isJumping"));
  EXPECT_FALSE(rig.anim().getBool("isRuning"));
  EXPECT_FALSE(rig.anim().getBool("JumpingSwitch"));

  // It can act at once.
  const float x = rig.pos().x;
  rig.w.input().setAxis("Horizontal", 1.0f);
  rig.run(0.25);
  // The move tests expect a full push to run at 8 units a second, so 0.25 s covers about 2 units
  // and 1.5 leaves room for the start.
  EXPECT_GT(rig.pos().x, x + 1.5f);
}

// The count is of effects still in the scene: 1 from SetUp, still 1 after the revival, 2 after the
// second death. The first effect must therefore still exist about 1.1 s after it appeared.
TEST_F(Revival, EachDeathHasItsOwnEffect) {
  ASSERT_EQ(rig.count(kDeathFx), 1);
  state::Respown::_Player = true;
  rig.run(0.3);
  ASSERT_FALSE(state::PlayerHealth::StopPlayer);
  EXPECT_EQ(rig.count(kDeathFx), 1) << "no effect for the revival";
  state::PlayerHealth::HealthPlayer = 0.0f;
  rig.run(0.3);
  EXPECT_EQ(rig.count(kDeathFx), 2);
}

TEST_F(ActivePlayerHealth, EffectsAreRemovedAfterTheyPlayOut) {
  state::PlayerHealth::HealthPlayer = 0.0f;
  rig.run(0.5);
  ASSERT_EQ(rig.count(kDeathFx), 1);
  // The effect is already up to half a second old here, so running a whole lifetime more is sure
  // to pass its end.
  rig.run(common::kEffectLifetime);
  EXPECT_EQ(rig.count(kDeathFx), 0);
}

}  // namespace
}  // namespace brawl::test
