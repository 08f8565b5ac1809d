// The guns fixed in arenas: when the launcher and the turret fire, how their
// class-level flags tie the guns of a kind together, what their shots do to
// fighters and walls, and the launcher's blast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hazards/blast.h"
#include "hazards/guns.h"
#include "hazards/shots.h"
#include "match_rig.h"

namespace brawl::matchtest {
namespace {

constexpr int kProjectileLayer = 15;
constexpr int kGroundLayer = 8;
// At 20 units a second, each distance in these tests gives a time: a shot fired 14 units short of
// a wall meets it after 0.7 s.
constexpr float kBulletSpeed = 20.0f;
constexpr float kBulletDamage = 7.0f;
constexpr float kBlastDamage = 30.0f;
constexpr float kRpgBonus = 5.0f;

ObjectSpec plain(const std::string& name) {
  ObjectSpec o;
  o.name = name;
  return o;
}

// Match rig with templates for what the guns and shots spawn. Shell, Flash and the Fx names are
// bare objects with no components, so a test can count them by name without their doing anything
// of their own.
struct GunRig : MatchRig {
  GunRig() {
    // As in the game: shots pass through each other, kept out of the shared broad phase.
    w.physics().setLayersCollide(kProjectileLayer, kProjectileLayer, false);
    w.physics().setLayerApart(kProjectileLayer, true);
    for (const char* name : {"Shell", "ShellB", "Flash", "Fx0", "Fx1", "Fx2", "Fx3", "FxWall"})
      w.addTemplate(name, plain(name));
    ObjectSpec bullet;
    bullet.name = "Bullet";
    bullet.layer = kProjectileLayer;
    // A trigger on a dynamic, gravity-free body reports touches without pushing fighters, and the
    // shot keeps the height it was fired at, which lets tests aim by y alone.
    bullet.sprite = Sprite{.shape = "bullet"};
    bullet.body = BodyDef{.kind = BodyKind::Dynamic, .gravityScale = 0.0f};
    bullet.colliders = {{.size = {0.3f, 0.1f}, .trigger = true}};
    bullet.audio = AudioSourcePart{};
    // The first four effects match fighter slots 0 to 3 and the fifth is for walls, so the Fx name
    // that appears tells which target ended the bullet.
    bullet.components = {{"SpeedFireMinigunPlatform",
                          {{"Speed", kBulletSpeed},
                           {"lifeTime", 3.0},
                           {"destroyEffect", {"Fx0", "Fx1", "Fx2", "Fx3", "FxWall"}},
                           {"SoundFire", "shot"}}},
                         {"DmageMinigunPlatform", {{"Damage", kBulletDamage}, {"Sound", "hit"}}}};
    w.addTemplate(bullet.name, bullet);
    ObjectSpec blast;
    blast.name = "Blast";
    blast.layer = 16;
    blast.audio = AudioSourcePart{};
    // Each slot has its own mask field. Fighters 1 and 1.5 units from the centre fall within the
    // 2.5 of Dis, while slot 3, left at its usual place, stays well outside.
    blast.components = {{"DamageRpgPlatform",
                         {{"Damage", kBlastDamage},
                          {"Dis", 2.5},
                          {"Point", "Blast"},
                          {"Player", maskOf(0)},
                          {"Player2", maskOf(1)},
                          {"Player3", maskOf(2)},
                          {"Player4", maskOf(3)}}},
                        {"BoomRPG47", {{"Sound", "explosion"}}}};
    w.addTemplate(blast.name, blast);
  }

  // A gun at `at` facing `rotation`, its muzzle half a unit ahead.
  template <class Gun>
  Gun& gun(Vec2 at, float interval, const std::string& ammo = "Shell", float rotation = 0.0f) {
    // The muzzle is a child, so its offset turns with the gun: a gun at (0, 5) with rotation 0 has
    // its muzzle at (0.5, 5). The component's fields are filled in after add, before the next
    // frame runs.
    GameObject& g = w.create("Gun");
    g.setPosition(at);
    g.setRotation(rotation);
    GameObject& muzzle = w.create("Muzzle", &g);
    muzzle.setLocalPosition({0.5f, 0.0f});
    Gun& c = g.add<Gun>();
    c.Ammo = {ammo};
    c.Shotpoint = muzzle.ref();
    c.EffectMuzzle = {"Flash"};
    c.StarTimeBtwShot = interval;
    return c;
  }
  // Counts objects present now, not those ever made. It works as a shot total only for templates
  // that stay in the world, such as Shell.
  int count(std::string_view name) const {
    int n = 0;
    for (auto* o : w.objects()) n += o->name() == name;
    return n;
  }
  // Runs until game time `until`; the times of the frames that made a new `name`.
  std::vector<double> shotTimes(std::string_view name, double until) {
    // Shots present at the call are not reported, and two made in one frame give the same time
    // twice. The starting count is never lowered, so a template whose objects vanish during the
    // run would hide later shots.
    std::vector<double> times;
    int before = count(name);
    // The small tolerance stops accumulated rounding in the clock from adding a frame when time
    // lands just under the limit.
    while (w.time().time < until - 1e-9) {
      frames();
      for (int now = count(name); before < now; ++before) times.push_back(w.time().time);
    }
    return times;
  }
  // A wall tagged "Wall" whose left face is at x, across the line y = kHigh.
  static constexpr float kHigh = 5.0f;
  // The box is 1 wide and centred at x + 0.5, which puts its left face at x. Being 2 high, it
  // spans y 4 to 6, above the fighters' line at y = 0.
  void wallAt(float x) {
    GameObject& o = w.create("Wall");
    o.setTag("Wall");
    o.setLayer(kGroundLayer);
    o.setPosition({x + 0.5f, kHigh});
    o.addBody({.kind = BodyKind::Static}, {{.size = {1.0f, 2.0f}}});
  }
  // The returned reference is valid only while the bullet lives. A test that checks for its
  // removal must take ref() before running frames.
  GameObject& bullet(Vec2 at, float rotation = 0.0f) {
    return *w.instantiate("Bullet", at, rotation);
  }
  // Counts only plays with no source object, which separates a sound left at a position from one
  // played through an object's audio source.
  int playedAtPoint(std::string_view clip) {
    int n = 0;
    for (auto& e : w.audio().played) n += e.clip == clip && e.source.isNone();
    return n;
  }
};

// One frame plus a hair for rounding, the unit of tolerance for the timing checks below.
constexpr double kFrame = kDt + 1e-6;

// ---- the launcher

TEST(RpgFirePlatform, TheFirstRocketLeavesAtFiveSecondsThenOneEveryInterval) {
  GunRig rig;
  rig.gun<RpgFirePlatform>({0.0f, 5.0f}, 2.0f);
  rig.seconds(4.99);
  EXPECT_EQ(rig.count("Shell"), 0);
  EXPECT_FALSE(state::CamareShake::Shake);
  // The window is a single frame past 5 s, so a shot that came late would leave the list empty.
  const std::vector<double> times = rig.shotTimes("Shell", 5.0 + kFrame);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_GT(times[0], 5.0);
  EXPECT_TRUE(state::CamareShake::Shake) << "each shot shakes the camera";
  EXPECT_EQ(rig.count("Flash"), 1);
  rig.seconds(0.2);
  EXPECT_EQ(rig.count("Flash"), 0) << "a flash is short-lived";

  // With the first shot just after 5 s and an interval of 2 s, the next fall near 7, 9 and 11 s.
  // The following one, near 13 s, lies beyond the 11.5 s limit.
  const std::vector<double> later = rig.shotTimes("Shell", 11.5);
  ASSERT_EQ(later.size(), 3u);
  EXPECT_NEAR(later[0] - times[0], 2.0, 2 * kFrame);
  EXPECT_NEAR(later[1] - later[0], 2.0, 2 * kFrame);
  EXPECT_TRUE(state::RpgFirePlatform::Pastol && state::RpgFirePlatform::FirePastol);
}

TEST(RpgFirePlatform, TwoLaunchersArmEachOther) {
  GunRig rig;
  // The 10 s interval keeps each launcher to a single shot within the 5.1 s that this test runs.
  rig.gun<RpgFirePlatform>({0.0f, 5.0f}, 10.0f, "Shell");
  rig.seconds(2.0);
  rig.gun<RpgFirePlatform>({0.0f, 8.0f}, 10.0f, "ShellB");  // its own arming is due at 7 s
  rig.seconds(3.1);
  EXPECT_EQ(rig.count("Shell"), 1);
  EXPECT_EQ(rig.count("ShellB"), 1) << "armed by the first launcher's StartFire at 5 s";
}

// ---- the turret

TEST(FIreMInigunPlatform, BurstsFourSecondsOnAndFourOffFromFourSeconds) {
  GunRig rig;
  rig.gun<FIreMInigunPlatform>({0.0f, 5.0f}, 0.5f);
  // Running to 28 s takes in the pause after the third burst, so a shot fired in any of the pauses
  // would fail the check below.
  const std::vector<double> times = rig.shotTimes("Shell", 28.0);
  int perBurst[3] = {0, 0, 0};
  for (double t : times) {
    // The upper bounds get a frame of slack because the burst is switched off on a frame boundary,
    // not at the exact second.
    const bool on = (t > 4.0 && t <= 8.0 + kFrame) || (t > 12.0 && t <= 16.0 + kFrame) ||
                    (t > 20.0 && t <= 24.0 + kFrame);
    EXPECT_TRUE(on) << "a shot at " << t << " s";
    if (t < 9.0)
      ++perBurst[0];
    else if (t < 17.0)
      ++perBurst[1];
    else if (t < 25.0)
      ++perBurst[2];
  }
  // Four seconds at one shot per 0.5 s gives about eight. Seven is accepted because each interval
  // ends on a whole frame and can drift late.
  for (int n : perBurst) EXPECT_GE(n, 7);
}

TEST(FIreMInigunPlatform, TheIntervalRunsDownOnlyWhileOnAndCarriesIntoTheNextBurst) {
  GunRig rig;
  rig.gun<FIreMInigunPlatform>({0.0f, 5.0f}, 5.0f);
  const std::vector<double> times = rig.shotTimes("Shell", 16.0);
  // After the shot at 13 s only 3 s of the next 5 s interval have run by 16 s, so there is no
  // third.
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0], 4.0, 2 * kFrame);
  // 4 s of the 5 ran in the first burst; the last second runs from 12 s.
  EXPECT_NEAR(times[1], 13.0, 3 * kFrame);
}

TEST(FIreMInigunPlatform, TwoTurretsBurstTogether) {
  GunRig rig;
  rig.gun<FIreMInigunPlatform>({0.0f, 5.0f}, 1.0f, "Shell");
  rig.seconds(6.0);
  // Added at 6 s, in the middle of the first turret's burst of 4 to 8 s. The on/off flag is shared
  // by the class, so the newcomer's start affects both guns.
  rig.gun<FIreMInigunPlatform>({0.0f, 8.0f}, 1.0f, "ShellB");
  rig.seconds(1.5);
  EXPECT_EQ(rig.count("ShellB"), 0) << "the second one's start stopped the burst";
  rig.seconds(6.0);  // both are on again from 12 s
  EXPECT_GE(rig.count("ShellB"), 1);
  // Shells stay in the world, so this total includes those the first turret fired before the
  // second one was added.
  EXPECT_GE(rig.count("Shell"), 4);
}

// ---- the turret's bullets

TEST(SpeedFireMinigunPlatform, PassesAFighterWaitingToRespawnAndEndsOnTheNextActiveOne) {
  GunRig rig;
  setActive(1, false);
  // From x = 5 the shot crosses slot 1 at 10 and ends on slot 2 at 20. Unstopped, it would cover
  // 30 units in 1.5 s and reach slot 3 at 30 as well.
  GameObject& shot = rig.bullet({5.0f, 0.0f});
  const ObjectRef shotRef = shot.ref();  // the object itself goes with it
  rig.seconds(1.5);
  EXPECT_EQ(rig.lost(1), 0.0f);
  EXPECT_EQ(rig.lost(2), kBulletDamage);
  EXPECT_EQ(rig.lost(3), 0.0f) << "an ended bullet hurts nobody";
  EXPECT_EQ(rig.count("Fx2"), 1);
  EXPECT_EQ(rig.count("Fx1"), 0);
  EXPECT_EQ(rig.sounds("hit"), 1);
  EXPECT_FALSE(rig.w.alive(shotRef));
}

struct VictimCase {
  const char* name;
  int slot;
  bool head;  // the touch is the head's alone
};

class TurretBulletVictim : public ::testing::TestWithParam<VictimCase> {};

TEST_P(TurretBulletVictim, TakesTheSameDamageOnBodyAndHeadWhateverTheSides) {
  const VictimCase& c = GetParam();
  GunRig rig;
  setMode(Mode::Team);
  float y = 0.0f;
  if (c.head) {
    // The head normally sits within the body's outline. Raised by 2, it can be hit by a shot at
    // that height which misses the body.
    rig.head[c.slot]->setLocalPosition({0.0f, 2.0f});  // clear of the body
    y = 2.0f;
  }
  const Vec2 at = rig.body[c.slot]->position();
  // Three units take 0.15 s, well inside the half second below, and the start is still clear of
  // the neighbour 10 units to the left.
  rig.bullet({at.x - 3.0f, at.y + y});
  rig.seconds(0.5);
  EXPECT_EQ(rig.lost(c.slot), kBulletDamage);
  EXPECT_EQ(rig.count("Fx" + std::to_string(c.slot)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, TurretBulletVictim,
    ::testing::Values(VictimCase{"player", 0, false}, VictimCase{"player_head", 0, true},
                      VictimCase{"partner", 1, false}, VictimCase{"partner_head", 1, true},
                      VictimCase{"slot2_head", 2, true}, VictimCase{"slot3", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedFireMinigunPlatform, OnAWallItSoundsThereLeavesTheWallEffectAndIsGoneHalfASecondLater) {
  GunRig rig;
  rig.wallAt(14.0f);
  GameObject& shot =
      rig.bullet({0.0f, GunRig::kHigh});  // 0.7 s to the wall; its lifetime ends at 3 s
  const ObjectRef shotRef = shot.ref();   // the object itself goes with it
  rig.seconds(0.65);
  EXPECT_EQ(rig.playedAtPoint("shot"), 0);
  rig.seconds(0.1);
  ASSERT_EQ(rig.playedAtPoint("shot"), 1);
  // This refers into the list of played sounds, so it is read before later frames can add to that
  // list.
  const auto& end = rig.w.audio().played.back();
  EXPECT_NEAR(end.position.x, 14.0f, 0.3f) << "at the wall";
  EXPECT_EQ(rig.count("FxWall"), 1);
  ASSERT_NE(shot.sprite(), nullptr);
  // The spent bullet is hidden at once while the object itself lingers, so its sprite can still be
  // inspected here.
  EXPECT_FALSE(shot.sprite()->enabled);
  // The sound's frame number gives the moment of impact. The checks at 0.45 and 0.55 s after it
  // bracket the half-second delay.
  const double endedAt = static_cast<double>(end.frame) * kDt;
  while (rig.w.time().time < endedAt + 0.45) rig.frames();
  EXPECT_TRUE(rig.w.alive(shotRef));
  while (rig.w.time().time < endedAt + 0.55) rig.frames();
  EXPECT_FALSE(rig.w.alive(shotRef));
}

TEST(SpeedFireMinigunPlatform, ThroughACrowdOfShotsEachEndsOnTheFighterOrTheWallNeverOnAnother) {
  GunRig rig;
  ASSERT_TRUE(rig.w.physics().layerApart(kProjectileLayer));
  rig.wallAt(14.0f);
  rig.place(2, {30.0f, 0.0f});  // out of the way
  // Ten shots stacked on each other on the wall's line, ten on fighter 1's.
  std::vector<ObjectRef> shots;
  // Shots 0.3 long spaced 0.05 apart overlap heavily, so any contact between them would end some
  // at once.
  for (int i = 0; i < 10; ++i) {
    shots.push_back(rig.bullet({2.0f + 0.05f * static_cast<float>(i), GunRig::kHigh}).ref());
    shots.push_back(rig.bullet({2.0f + 0.05f * static_cast<float>(i), 0.0f}).ref());
  }
  // After 6 units the leading shots are near x = 8.45, short of both fighter 1 at 10 and the wall
  // at 14, so nothing should have ended yet.
  rig.seconds(0.3);
  EXPECT_EQ(rig.count("FxWall"), 0) << "no shot ended on another";
  EXPECT_EQ(rig.lost(1), 0.0f);
  rig.seconds(1.2);
  EXPECT_EQ(rig.count("FxWall"), 10);
  EXPECT_EQ(rig.count("Fx1"), 10);
  EXPECT_EQ(rig.lost(1), 10 * kBulletDamage) << "each shot hurts once";
  // A shot that missed fighter 1 would travel 30 units in the 1.5 s, past slot 2's new place at x
  // = 30, and would show up here.
  EXPECT_EQ(rig.lost(2), 0.0f) << "none got past";
  for (ObjectRef r : shots) EXPECT_FALSE(rig.w.alive(r));
}

TEST(SpeedFireMinigunPlatform, EndingByAHitAndByItsLifetimeSoundsTwice) {
  GunRig rig;
  rig.wallAt(16.0f);
  GameObject& shot = rig.bullet({0.0f, GunRig::kHigh});
  // The lifetime must run out after the impact at 0.8 s but before the lingering object goes at
  // about 1.3 s. At 1.0 s it does, and the sound plays again.
  shot.get<SpeedFireMinigunPlatform>()->lifeTime = 1.0f;  // the wall is reached at 0.8 s
  rig.seconds(0.9);
  EXPECT_EQ(rig.playedAtPoint("shot"), 1);
  rig.seconds(0.2);
  EXPECT_EQ(rig.playedAtPoint("shot"), 2) << "nothing guards the second ending";
}

TEST(MuzzleMinigunPlatform, AFlashFollowsTheNearestTurretMuzzle) {
  GunRig rig;
  GameObject& near = rig.w.create("NearMuzzle");
  near.setTag(MuzzleMinigunPlatform::kMuzzleTag);
  near.setPosition({5.0f, 5.0f});
  GameObject& far = rig.w.create("FarMuzzle");
  far.setTag(MuzzleMinigunPlatform::kMuzzleTag);
  far.setPosition({-20.0f, 5.0f});
  GameObject& flash = rig.w.create("Flash");
  flash.setPosition({4.0f, 5.0f});
  flash.add<MuzzleMinigunPlatform>();
  rig.frames(2);
  // Even after the move this muzzle is far closer than the other at x = -20, so the flash should
  // land on it exactly.
  near.setPosition({6.0f, 7.0f});
  rig.frames();
  EXPECT_EQ(flash.position(), (Vec2{6.0f, 7.0f}));
}

// ---- the launcher's blast

class LauncherBlast : public ::testing::TestWithParam<Mode> {};

TEST_P(LauncherBlast, HurtsEveryCaughtFighterOnceWithThePlayersBonusWhateverTheSides) {
  GunRig rig;
  setMode(GetParam());
  // The bonus is stored before the blast exists, so the blast can pick it up: 30 + 5 makes 35 for
  // each caught fighter.
  keys::write(rig.w.prefs(), keys::DamageRPG_47, kRpgBonus);
  rig.place(0, {-1.0f, 0.0f});
  rig.place(1, {1.0f, 0.0f});
  rig.place(2, {0.0f, 1.5f});
  rig.w.instantiate("Blast", {0.0f, 0.0f}, 0.0f);
  rig.seconds(1.0);
  for (int s : {0, 1, 2}) EXPECT_EQ(rig.lost(s), kBlastDamage + kRpgBonus) << "slot " << s;
  EXPECT_EQ(rig.lost(3), 0.0f);
  EXPECT_EQ(state::RPG47Upgrade::DamageweaponUpgrade, kRpgBonus);
  EXPECT_EQ(rig.sounds("explosion"), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, LauncherBlast,
                         ::testing::Values(Mode::FreeForAll, Mode::Team, Mode::ThreeVsOne),
                         [](const auto& info) {
                           // Mode names can hold '-' or '+', which GoogleTest does not accept in
                           // test names, hence the underscores.
                           std::string n = modeName(info.param);
                           for (auto& ch : n)
                             if (ch == '-' || ch == '+') ch = '_';
                           return n;
                         });

TEST(LauncherBlast, SamplesOnceAndHurtsAHeldFighterAsSoonAsItIsActive) {
  GunRig rig;
  setActive(1, false);
  rig.place(1, {1.0f, 0.0f});
  GameObject& blast = *rig.w.instantiate("Blast", {0.0f, 0.0f}, 0.0f);
  // These frames let the blast take its one sample, with slot 1 inside but inactive. Slot 3 must
  // be moved in only afterwards, or it would be caught too.
  rig.frames(2);
  rig.place(3, {0.0f, 0.5f});  // walks in after the sample
  rig.seconds(1.0);
  EXPECT_EQ(rig.lost(1), 0.0f) << "held";
  setActive(1, true);
  rig.frames();
  // No bonus is stored in this test, so the damage is the plain 30.
  EXPECT_EQ(rig.lost(1), kBlastDamage);
  rig.seconds(0.5);
  EXPECT_EQ(rig.lost(1), kBlastDamage) << "once";
  EXPECT_EQ(rig.lost(3), 0.0f);
  rig.w.destroy(blast);
  rig.frames();
}

}  // namespace
}  // namespace brawl::matchtest
