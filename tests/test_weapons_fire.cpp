// The player's firearms: the pick-up and its payout, the ammunition text,
// dropping the weapon, the fire interval, aiming, and what a projectile does
// when it meets an enemy, a partner, a wall or the end of its life.
#include <gtest/gtest.h>

#include <cmath>

#include "weapon_rig.h"

namespace brawl::weapontest {
namespace {

using matchtest::PrintTo;  // table rows print as their name

// Drives a small arena rig frame by frame: a test arms the player by laying an item on the body,
// sets a fire request or facing in the shared state, steps some frames, then reads ammunition,
// health and the objects counted by name. Flight tests spawn the bullet directly, which keeps the
// held weapon and its aiming out of the result. Requests and positions take effect only when
// frames run, so the order of setting, stepping and reading matters.
int shots(const WeaponRig& rig) { return rig.count("Bullet"); }

// ---- pick-up

struct PayoutCase {
  // Becomes part of the generated test's name, so it must be unique and hold no spaces or dashes;
  // the tag AK-47 therefore appears as ak47.
  const char* name;
  const char* tag;
  int ammo, xp, coins;
};

class PickUpPayout : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(PickUpPayout, GivesTheCatalogueAmmunitionAndPaysXpAndCoins) {
  const PayoutCase& c = GetParam();
  WeaponRig rig;
  rig.arm(c.tag);
  EXPECT_EQ(state::PastolFire::numperweapon, 1);
  EXPECT_EQ(state::PastolFire::AmmoPastol, c.ammo);
  EXPECT_EQ(state::WeaponTake::XpWeapon, c.xp);
  EXPECT_EQ(state::WeaponTake::CoinWeapon, c.coins);
  ASSERT_NE(rig.held(), nullptr);
  // Both flags are expected for every weapon in the table, not just for the pistol.
  EXPECT_TRUE(state::PastolFire::Pastol);
  EXPECT_TRUE(state::PastolFire::animator);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PickUpPayout,
                         ::testing::Values(PayoutCase{"pistol", "Pastol", 10, 20, 10},
                                           PayoutCase{"gold_pistol", "PastolGold", 5, 50, 25},
                                           PayoutCase{"sniper", "Sniper", 1, 22, 8},
                                           PayoutCase{"ak47", "AK-47", 30, 15, 7},
                                           PayoutCase{"revolver", "357", 8, 8, 3},
                                           PayoutCase{"uzi", "Uzi", 15, 8, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WeaponTake, AnArmedPlayerTakesNothingAndTheItemStays) {
  WeaponRig rig;
  rig.arm("Pastol");
  // 7 differs from the 10 a pistol gives, so a refill by a second pick-up could not go unnoticed.
  state::PastolFire::AmmoPastol = 7;
  GameObject& second = rig.item("Minigun", rig.body[0]->position() + Vec2{0.2f, 0.0f});
  rig.frames(3);
  EXPECT_EQ(state::PastolFire::AmmoPastol, 7);
  EXPECT_EQ(state::WeaponTake::XpWeapon, 20) << "no second payout";
  EXPECT_EQ(rig.count("Held"), 1);
  // A taken item is moved above y = 100 rather than removed at once, so a lower position means it
  // was not taken.
  EXPECT_LT(second.position().y, 100.0f) << "still in the arena";
}

TEST(WeaponTake, TwoItemsTouchedAtOnceGiveOneWeaponAndTheOtherStays) {
  WeaponRig rig;
  GameObject& a = rig.item("Sniper", rig.body[0]->position());
  GameObject& b = rig.item("Sniper", rig.body[0]->position() + Vec2{0.1f, 0.0f});
  rig.frames(2);
  EXPECT_EQ(rig.count("Held"), 1);
  EXPECT_EQ(state::WeaponTake::XpWeapon, 22);
  // Either item may win, so the test adds the two comparisons and asks for exactly one that left.
  const int outOfArena = (a.position().y > 100.0f) + (b.position().y > 100.0f);
  EXPECT_EQ(outOfArena, 1);
}

TEST(WeaponTake, AHeldPlayerTakesNothing) {
  WeaponRig rig;
  // The player must be held before the item is laid down, or the pick-up would already have
  // happened.
  setActive(0, false);
  rig.arm("Pastol");
  EXPECT_EQ(state::PastolFire::numperweapon, 0);
  EXPECT_EQ(rig.held(), nullptr);
}

TEST(WeaponTake, TheAmmunitionTextShowsTheOldGivenCountForOneFrame) {
  WeaponRig rig;
  rig.frames();
  EXPECT_EQ(rig.ammo(), "0/0");
  rig.item("Pastol", rig.body[0]->position());
  rig.untilArmed();
  // The left number is the ammunition remaining, the right one the amount given. The right one
  // lags a frame behind the pick-up, hence 10/0 before 10/10.
  EXPECT_EQ(rig.ammo(), "10/0");
  rig.frames();
  EXPECT_EQ(rig.ammo(), "10/10");
  state::PastolFire::FirePastol = true;
  rig.frames(2);
  EXPECT_EQ(rig.ammo(), "9/10");
}

TEST(WeaponTake, AOneShotWeaponIsDroppedTheFrameAfterItsShot) {
  WeaponRig rig;
  rig.arm("Sniper");
  rig.frames();
  ASSERT_NE(rig.held(), nullptr);
  state::PastolFire::FirePastol = true;
  rig.frames();
  // The shot and the drop are separate steps: after the firing frame the count is 0 and the bullet
  // exists, and the weapon is let go in the frames that follow.
  EXPECT_EQ(state::PastolFire::AmmoPastol, 0);
  EXPECT_EQ(shots(rig), 1);
  rig.frames(2);
  EXPECT_EQ(state::PastolFire::numperweapon, 0);
  EXPECT_FALSE(state::PastolFire::Pastol);
  EXPECT_FALSE(state::PastolFire::animator);
  EXPECT_EQ(rig.held(), nullptr) << "the held weapon removed itself";
  EXPECT_EQ(rig.ammo(), "0/0");
}

TEST(WeaponTake, DyingDropsTheWeaponThoughTheDeadPlayerIsHeld) {
  WeaponRig rig;
  rig.arm("AK-47");
  matchtest::health(0) = 0.0f;
  // Being held blocks a pick-up, but it must not block the drop, or a dead player would keep the
  // weapon and its 30 rounds.
  setActive(0, false);
  rig.frames(2);
  EXPECT_EQ(state::PastolFire::numperweapon, 0);
  EXPECT_EQ(state::PastolFire::AmmoPastol, 0);
  EXPECT_EQ(rig.held(), nullptr);
}

// ---- firing

// Frames (from the first) on which a shot left the barrel.
std::vector<int> shotFrames(WeaponRig& rig, int frames, const std::function<bool(int)>& request) {
  // A shot is recognised by the ammunition falling during the frame, not by counting bullets,
  // which may already have ended. The weapon must outlast the frames asked for, since a drop that
  // clears leftover rounds would look like a shot.
  std::vector<int> at;
  for (int f = 0; f < frames; ++f) {
    // The request is only ever set here, not cleared, so one made during the interval stays
    // pending until the weapon serves it.
    if (request(f)) state::PastolFire::FirePastol = true;
    const int before = state::PastolFire::AmmoPastol;
    rig.frames();
    if (state::PastolFire::AmmoPastol < before) at.push_back(f);
  }
  return at;
}

TEST(PastolFire, AHeldButtonFiresOnTheFirstFrameAfterEachInterval) {
  WeaponRig rig(0.5f);
  rig.arm("SMG");
  rig.frames();
  auto at = shotFrames(rig, 100, [](int) { return true; });
  // 0.5 s of frame time has run out 30 frames after a shot; the next frame fires.
  EXPECT_EQ(at, (std::vector<int>{0, 31, 62, 93}));
  EXPECT_TRUE(state::CamareShake::Shake);
  // The last shot left in frame 93 and the run ends with frame 99, so a flash must be gone within
  // about 0.1 s.
  EXPECT_EQ(rig.count("Flash"), 0) << "muzzle flashes are short";
}

TEST(PastolFire, ATapDuringTheIntervalIsServedWhenItEnds) {
  WeaponRig rig(0.5f);
  rig.arm("SMG");
  rig.frames();
  // The tap in frame 10 waits for the interval to end and fires in frame 31. Nothing is asked for
  // after that, so no shot follows in frame 62.
  auto at = shotFrames(rig, 100, [](int f) { return f == 0 || f == 10; });
  EXPECT_EQ(at, (std::vector<int>{0, 31}));
}

TEST(PastolFire, TheHeldWeaponFollowsTheHandAndMirrorsWithTheFacing) {
  WeaponRig rig;
  rig.arm();
  rig.place(0, {3.0f, 2.0f});
  state::PlayerMove::facingRight = false;
  rig.frames(2);
  GameObject* held = rig.held();
  ASSERT_NE(held, nullptr);
  // Exact equality is meant: the weapon takes over the hand's position and does not ease towards
  // it.
  EXPECT_EQ(held->position(), rig.hand->position());
  EXPECT_EQ(held->localScale().x, -1.0f);
  state::PlayerMove::facingRight = true;
  rig.frames();
  EXPECT_EQ(held->localScale().x, 1.0f);
}

// The barrel points at the target whichever way the fighter faces.
TEST(PastolRotation, PointsTheBarrelAtTheTargetMirroredWhenFacingLeft) {
  struct Row {
    bool facingRight;
    Vec2 target;
  };
  for (Row r : {Row{true, {10.0f, 5.0f}}, Row{false, {-10.0f, 5.0f}}, Row{false, {-4.0f, -6.0f}}}) {
    // Each row gets a fresh rig, so the aim and facing of one row do not carry over into the next.
    WeaponRig rig;
    rig.arm();
    state::PlayerMove::facingRight = r.facingRight;
    rig.place(1, r.target);
    state::PastolRotation::Enemy = rig.body[1]->ref();
    rig.frames(3);
    GameObject* held = rig.held();
    ASSERT_NE(held, nullptr);
    const Vec2 d = r.target - held->position();
    const float a = held->rotation() * 0.017453292f;
    // A mirrored weapon with rotation a points along (-cos a, -sin a). With the weapon at the
    // origin and the target at (-10, 5), the direction is about 153.4 degrees, which needs a
    // rotation of about -26.6 degrees. Comparing directions instead of rotations lets one check
    // serve both facings.
    const float sense = r.facingRight ? 1.0f : -1.0f;
    // The barrel's direction in the world: its x axis, flipped by the mirror.
    EXPECT_NEAR(std::atan2(sense * std::sin(a), sense * std::cos(a)), std::atan2(d.y, d.x), 0.02f);
  }
}

TEST(Speedfirepastol, AShotFiredFacingLeftKeepsItsLineWhenThePlayerTurnsAtOnce) {
  WeaponRig rig;
  rig.arm();
  state::PlayerMove::facingRight = false;
  rig.place(1, {-10.0f, 5.0f});
  state::PastolRotation::Enemy = rig.body[1]->ref();
  rig.place(1, {-10.0f, 5.0f});
  rig.frames(2);
  state::PastolFire::FirePastol = true;
  rig.frames();
  GameObject* shot = rig.w.findByName("Bullet");
  ASSERT_NE(shot, nullptr);
  // The player turns at once, before the shot's first step.
  state::PlayerMove::facingRight = true;
  rig.frames();
  // Measured after the first step, so the 15 frames that follow are all plain flight.
  const Vec2 start = shot->position();
  // The player already faces right here, so the shot must have kept the side it was fired from.
  EXPECT_FALSE(shot->get<Speedfirepastol>()->right());
  EXPECT_EQ(shot->localScale().x, -1.0f);
  rig.frames(15);
  const Vec2 moved = shot->position() - start;
  const Vec2 toTarget = Vec2{-10.0f, 5.0f} - start;
  // 15 frames are a quarter of a second, flown at 10 less than kShotSpeed.
  EXPECT_NEAR(moved.length(), (kShotSpeed - 10.0f) * 15.0f / 60.0f, 0.05f);
  EXPECT_NEAR(std::atan2(moved.y, moved.x), std::atan2(toTarget.y, toTarget.x), 0.03f);
}

// A shot on its way to a fighter of slot 1, by mode and whether it is active.
struct PassCase {
  const char* name;
  Mode mode;
  bool active;
  bool stops;
};

class ShotAtSlotOne : public ::testing::TestWithParam<PassCase> {};

// The shot starts three units short of the fighter and flies straight at it. Stopping, the slot's
// effect and the loss of health must agree: all three happen or none does.
TEST_P(ShotAtSlotOne, StopsOnlyOnAnActiveOpponent) {
  const PassCase& c = GetParam();
  WeaponRig rig;
  setMode(c.mode);
  setActive(1, c.active);
  rig.place(1, {5.0f, 0.0f});
  GameObject* shot = rig.w.instantiate("Bullet", {2.0f, 0.0f}, 0.0f);
  rig.frames(20);
  // The shot can still be read after a hit because an ended one stays in the world for 0.3 s.
  auto* flight = shot->get<Speedfirepastol>();
  EXPECT_EQ(flight->Stop, c.stops);
  EXPECT_EQ(rig.count("Fx1"), c.stops ? 1 : 0);
  EXPECT_EQ(matchtest::health(1) < matchtest::kFullHealth, c.stops);
  if (!c.stops) {
    // The fighter stands at x = 5, so a shot beyond 6 has passed it and not merely failed to
    // arrive.
    EXPECT_GT(shot->position().x, 6.0f) << "flew on through";
  }
}

// Slot 1 is the player's partner in Team mode alone; in the other modes listed it is an opponent.
// The last row keeps an opponent but makes it inactive.
INSTANTIATE_TEST_SUITE_P(Modes, ShotAtSlotOne,
                         ::testing::Values(PassCase{"free_for_all", Mode::FreeForAll, true, true},
                                           PassCase{"three_v_one", Mode::ThreeVsOne, true, true},
                                           PassCase{"team_and_3v1", Mode::TeamAnd3v1, true, true},
                                           PassCase{"team_partner", Mode::Team, true, false},
                                           PassCase{"held_opponent", Mode::FreeForAll, false,
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Speedfirepastol, AHitOnAnEnemyEndsItWithThatSlotsEffectAndItsDamage) {
  WeaponRig rig;
  rig.place(2, {5.0f, 0.0f});
  // With the head lifted, the line meets the body alone, so the loss can be compared with exactly
  // one kShotDamage.
  rig.head[2]->setLocalPosition({0.0f, 2.0f});  // the head clear of the line
  GameObject* shot = rig.w.instantiate("Bullet", {2.0f, 0.0f}, 0.0f);
  rig.frames(20);
  EXPECT_TRUE(shot->get<Speedfirepastol>()->Stop);
  EXPECT_FALSE(shot->sprite()->enabled);
  EXPECT_EQ(rig.count("Fx2"), 1);
  EXPECT_FLOAT_EQ(rig.lost(2), kShotDamage);
  rig.seconds(0.35);
  EXPECT_EQ(rig.count("Bullet"), 0) << "removed 0.3 s after it ended";
}

TEST(Speedfirepastol, AFastShotDoesNotStepOverAThinWall) {
  WeaponRig rig;
  rig.wall({-10.0f, 0.0f}, {0.2f, 4.0f});
  GameObject* shot = rig.w.instantiate("Bullet", {-4.0f, 0.0f}, 180.0f);
  shot->get<Speedfirepastol>()->Speed = 210.0f;  // 3.3 units a frame
  rig.frames(10);
  auto* flight = shot->get<Speedfirepastol>();
  EXPECT_TRUE(flight->Stop);
  EXPECT_FALSE(shot->body()->colliderEnabled(0)) << "a wall switches the collider off at once";
  EXPECT_EQ(rig.count("FxWall"), 1);
  // The shot covers 200 / 60, about 3.33 units, a frame. From -4 its second full step would end
  // near -10.67, beyond the wall at -10, so this bound fails a shot that is stopped only after
  // stepping over.
  EXPECT_GT(shot->position().x, -10.5f);
}

TEST(Speedfirepastol, EndingByLifetimeAndAWallInOneStepEndsOnce) {
  WeaponRig rig;
  rig.wall({-10.0f, 0.0f}, {2.0f, 4.0f});
  // Works on a copy, so the rig's own Bullet template keeps its lifetime. The index below relies
  // on the component that holds lifeTime being the first.
  ObjectSpec spec = *rig.w.findTemplate("Bullet");
  spec.components[0].fields["lifeTime"] = 0.0;
  rig.w.addTemplate("ShortBullet", spec);
  rig.w.audio().played.clear();
  // Spawned inside the wall with no lifetime left, the shot has both reasons to end at once.
  rig.w.instantiate("ShortBullet", {-10.0f, 0.0f}, 0.0f);
  rig.frames(3);
  int endSounds = 0;
  // The ending is heard as the clip shot with no source. Sounds that have a source are left out,
  // so the sum counts endings.
  for (auto& e : rig.w.audio().played) endSounds += e.clip == "shot" && e.source.isNone();
  EXPECT_EQ(endSounds, 1);
  rig.seconds(0.35);
  EXPECT_EQ(rig.count("Bullet"), 0);
}

TEST(Muzzle, AFlashFollowsTheMuzzleOfItsFighter) {
  WeaponRig rig;
  rig.arm();
  state::PastolFire::FirePastol = true;
  rig.frames();
  GameObject* flash = rig.w.findByName("Flash");
  ASSERT_NE(flash, nullptr);
  // Muzzle number 1 belongs to the fighter in rig slot 0, the one moved next. The flash already
  // exists by then, so matching positions show that it follows and was not just spawned there.
  flash->add<Muzzle>().NumperMuzzle = 1;
  rig.place(0, {4.0f, 3.0f});
  rig.frames();
  GameObject* muzzle = rig.w.findByName("Muzzle");
  ASSERT_NE(muzzle, nullptr);
  EXPECT_EQ(flash->position(), muzzle->position());
}

}  // namespace
}  // namespace brawl::weapontest
