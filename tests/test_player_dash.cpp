// The player's dash: an instant hop along the facing, the camera shake, the
// short run pose and the cooldown shortened by the dash upgrade.
#include <string>

#include "player_rig.h"

namespace brawl::test {
namespace {

using ActivePlayerDash = ActivePlayer;

// The button's interactable flag mirrors the cooldown, so the tests can see its end without
// spending a dash.
bool dashButtonReady(PlayerRig& rig) { return rig.dashButton->widget()->interactable; }

// The cooldown is five seconds less the reduction, never below zero: 2 leaves 3, and 7.5 leaves 0
// rather than -2.5.
struct CooldownCase {
  const char* name;
  float reduction;  // stored dash upgrade, seconds
  double cooldown;  // seconds until the next dash
};
const CooldownCase kCooldownCases[] = {
    {"NoUpgrade", 0.0f, 5.0},
    {"ReducedByTwo", 2.0f, 3.0},
    // Nothing left of the cooldown: the button is back at the next frame.
    {"ReducedByFive", 5.0f, 0.0},
    {"ReducedBeyondFive", 7.5f, 0.0},
};

class DashCooldown : public ::testing::TestWithParam<CooldownCase> {};

TEST_P(DashCooldown, NextDashWaitsFiveSecondsLessTheUpgrade) {
  const CooldownCase& c = GetParam();
  PlayerRig rig;
  // The upgrade has to be stored before start(), because the shared value is checked straight
  // after it.
  keys::write(rig.w.prefs(), keys::DamageDash, c.reduction);
  rig.start();
  EXPECT_EQ(state::DashUpgrade::DamageweaponUpgrade, c.reduction);
  // Until release() the player is held and a dash tap does nothing.
  rig.release();
  rig.run(0.1);

  const Vec2 p0 = rig.pos();
  rig.tap("Dash");
  EXPECT_NEAR(rig.pos().x, p0.x + rig.dash->dashspeed, 1e-4) << "moved at once";
  EXPECT_NEAR(rig.pos().y, p0.y, 1e-4);
  EXPECT_TRUE(state::CamareShake::Shake);
  EXPECT_TRUE(state::PlayerDash::timeAnim);
  EXPECT_TRUE(rig.anim().getBool("isRuning"));
  EXPECT_FALSE(dashButtonReady(rig));
  ASSERT_EQ(rig.count(kDashFx), 1);
  EXPECT_NEAR(rig.w.findByName(kDashFx)->position().x, p0.x, 1e-4) << "where the dash began";

  // With a 3 s cooldown this waits 2.9 s, so the tap still falls inside it. The refused tap must
  // not restart the cooldown, or the button would not be ready 0.15 s later. A zero cooldown skips
  // this block, since there is no waiting time to probe.
  if (c.cooldown > 0.2) {
    rig.run(c.cooldown - 0.1);
    EXPECT_FALSE(dashButtonReady(rig));
    const float x = rig.pos().x;
    rig.tap("Dash");
    EXPECT_NEAR(rig.pos().x, x, 1e-4) << "dash during the cooldown";
  }
  rig.run(0.15);
  EXPECT_TRUE(dashButtonReady(rig));
  const float x = rig.pos().x;
  rig.tap("Dash");
  EXPECT_NEAR(rig.pos().x, x + rig.dash->dashspeed, 1e-4) << "dash after the cooldown";
}

INSTANTIATE_TEST_SUITE_P(Upgrades, DashCooldown, ::testing::ValuesIn(kCooldownCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Facing outlasts the input: the axis is back at zero before the tap, so the measured move comes
// from the dash alone.
TEST_F(ActivePlayerDash, GoesTheWayTheFighterFaces) {
  rig.w.input().setAxis("Horizontal", -1.0f);
  rig.run(0.1);
  rig.w.input().setAxis("Horizontal", 0.0f);
  rig.run(0.1);
  ASSERT_FALSE(state::PlayerMove::facingRight);
  const float x = rig.pos().x;
  rig.tap("Dash");
  EXPECT_NEAR(rig.pos().x, x - rig.dash->dashspeed, 1e-4);
}

// Without release() the tap is dropped whole: no move, shake or effect, and the button stays
// ready, so no cooldown is used up.
TEST(PlayerDash, HeldPlayerDoesNotDash) {
  PlayerRig rig;
  rig.start();
  const float x = rig.pos().x;
  rig.tap("Dash");
  EXPECT_NEAR(rig.pos().x, x, 1e-4);
  EXPECT_TRUE(dashButtonReady(rig));
  EXPECT_FALSE(state::CamareShake::Shake);
  EXPECT_EQ(rig.count(kDashFx), 0);
}

// The two waits bracket the pose: still on after 0.2 s, gone by 0.35 s.
TEST_F(ActivePlayerDash, RunPoseHoldsForAMomentAfterTheDash) {
  rig.run(0.1);
  ASSERT_FALSE(rig.anim().getBool("isRuning"));
  rig.tap("Dash");
  rig.run(0.2);
  EXPECT_TRUE(state::PlayerDash::timeAnim);
  EXPECT_TRUE(rig.anim().getBool("isRuning")) << "standing still, but the dash pose holds";
  rig.run(0.15);
  EXPECT_FALSE(state::PlayerDash::timeAnim);
  EXPECT_FALSE(rig.anim().getBool("isRuning"));
}

// timeAnim is shared state, so it can still be true when a new scene starts. If the stale flag
// were never cleared or kept blocking the animation, isRuning would stay false while the axis is
// held.
TEST(PlayerDash, DashPoseLeftOverFromTheLastSceneDoesNotLockTheRunPose) {
  PlayerRig rig;
  state::PlayerDash::timeAnim = true;  // a dash just before the scene changed
  rig.start();
  rig.release();
  rig.w.input().setAxis("Horizontal", 1.0f);
  rig.run(0.1);
  EXPECT_TRUE(rig.anim().getBool("isRuning"));
}

}  // namespace
}  // namespace brawl::test
