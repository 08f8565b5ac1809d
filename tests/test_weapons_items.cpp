// Weapon items and their spawner: the wave timing in each mode, who makes an
// item vanish by touching it and when it is removed, the platform rule, the
// wall stop and the lifetime.
#include <gtest/gtest.h>

#include "weapon_rig.h"
#include "weapons/respown_weapon.h"

namespace brawl::weapontest {
namespace {

using matchtest::PrintTo;  // table rows print as their name

// Drives the weapon spawner and single items through simulated frames and checks what is in the
// world at chosen moments. The spawner tests write preferences first and only then run frames,
// because the spawner loads them when it starts; after that they count items or call the wave
// directly. The item tests place an item on a fighter, near a platform or against a wall in a
// fresh rig. They follow it through an ObjectRef, so they can still ask about it once it has been
// destroyed. Timed checks look just before and just after the expected moment.
struct SpawnerRig : WeaponRig {
  RespownWeapon* spawner = nullptr;
  std::array<GameObject*, 4> points{};

  // Built but not started, so preferences written first are what it loads.
  SpawnerRig() {
    GameObject& manager = w.create("Spawner");
    spawner = &manager.add<RespownWeapon>();
    for (int k = 0; k < 4; ++k) {
      points[k] = &w.create("WeaponSpawn" + std::to_string(k));
      // The points stand at x = -30, -25, -20 and -15, all at y = 20, so each item can be matched
      // to its point by position.
      points[k]->setPosition({-30.0f + 5.0f * static_cast<float>(k), 20.0f});
      spawner->Pos.push_back(points[k]->ref());
    }
    // Every catalogue item once, in catalogue order, at every point.
    for (auto* list : {&spawner->Weapon, &spawner->Weapon2, &spawner->Weapon3, &spawner->Weapon4})
      for (const auto& row : state::kWeapons) list->push_back({itemName(row.tag)});
    // The base period in seconds. The stored reduction is taken off it, so 15 leaves 20 - 15 = 5.
    spawner->TimeRespown = 20;
    spawner->min = 0;
    // One past the last index, since the draw excludes max.
    spawner->max = static_cast<int>(state::kWeapons.size());
  }
  // Counts by name prefix, as tags differ from weapon to weapon. Destroyed objects are filtered
  // out so that only live items count.
  int items() const {
    int n = 0;
    for (auto* o : w.objects()) n += o->name().starts_with("Item") && !o->destroyed();
    return n;
  }
  // Frames until the game clock reaches `t`.
  void until(double t) {
    while (w.time().time + 1e-9 < t) frames();
  }
};

// The period is the expected result: 20 less fasterWeapons. The rocket mode changes what is drawn,
// not when.
struct WaveCase {
  const char* name;
  int fasterWeapons;  // stored "TimeFasterWeapons"
  int rpg47;          // stored "RPG47"
  double period;
};

class WaveTiming : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveTiming, FirstWaveAtTwoSecondsThenEveryPeriod) {
  const WaveCase& c = GetParam();
  SpawnerRig rig;
  // Must come before the first until(), whose frames start the spawner.
  rig.w.prefs().setInt(keys::TimeFasterWeapons.name, c.fasterWeapons);
  rig.w.prefs().setInt(keys::RPG47.name, c.rpg47);
  const double start = rig.w.time().time;
  rig.until(start + 2.0 - 0.05);
  EXPECT_EQ(rig.items(), 0) << "nothing before the first wave";
  rig.until(start + 2.0 + 0.05);
  EXPECT_EQ(rig.items(), 4) << "one item per spawn point";
  for (int k = 0; k < 4; ++k) {
    GameObject* latest = rig.w.get(*state::kLatestItems[k]);
    ASSERT_NE(latest, nullptr) << k;
    // An exact comparison up to 0.05 s after the wave, so a fresh item must not have drifted from
    // its point.
    EXPECT_EQ(latest->position(), rig.points[k]->position()) << k;
    if (c.rpg47 == 1) {
      EXPECT_EQ(latest->tag(), "RPG47") << k;
    }
  }
  // The period runs from the first wave, not from the start: the second is due at 22 s normally
  // and at 7 s with the reduction of 15.
  rig.until(start + 2.0 + c.period - 0.05);
  EXPECT_EQ(rig.items(), 4);
  rig.until(start + 2.0 + c.period + 0.05);
  // Eight also requires the first four to be alive still, so an item has to outlast one period.
  EXPECT_EQ(rig.items(), 8) << "the second wave";
  EXPECT_DOUBLE_EQ(rig.spawner->period(), c.period);
}

INSTANTIATE_TEST_SUITE_P(Modes, WaveTiming,
                         ::testing::Values(WaveCase{"normal", 0, 0, 20.0},
                                           WaveCase{"faster_weapons", 15, 0, 5.0},
                                           WaveCase{"rpg47", 0, 1, 20.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RespownWeapon, DrawsEveryIndexOfItsRangeAndRpgModeOnlyTheRocket) {
  SpawnerRig rig;
  // One frame starts the spawner. The waves below are called directly with no frames between, so
  // the timer adds none of its own.
  rig.frames();
  std::set<std::string> seen;
  for (int wave = 0; wave < 60; ++wave) {
    rig.spawner->Respown();
    for (ObjectRef* r : state::kLatestItems) seen.insert(std::string(rig.w.get(*r)->tag()));
  }
  // 60 waves at 4 points make 240 draws. A range one short at either end would leave a tag out of
  // the set.
  EXPECT_EQ(seen.size(), state::kWeapons.size()) << "min inclusive, max exclusive";

  SpawnerRig rpg;
  rpg.w.prefs().setInt(keys::RPG47.name, 1);
  rpg.frames();
  // The rig had set the full range; starting in this mode narrows it to a single index.
  EXPECT_EQ(rpg.spawner->min, state::kRpg47Index);
  EXPECT_EQ(rpg.spawner->max, state::kRpg47Index + 1);
  for (int wave = 0; wave < 10; ++wave) {
    rpg.spawner->Respown();
    for (ObjectRef* r : state::kLatestItems) EXPECT_EQ(rpg.w.get(*r)->tag(), "RPG47");
  }
}

TEST(RespownWeapon, AWavePeriodAtOrBelowZeroIsHeldToOneSecond) {
  SpawnerRig rig;
  rig.w.prefs().setInt(keys::TimeFasterWeapons.name, 15);
  // 15 - 15 = 0, which unheld would make a wave due at every frame.
  rig.spawner->TimeRespown = 15;
  rig.frames();
  EXPECT_EQ(rig.spawner->period(), RespownWeapon::kShortestPeriod);
  // Ends between the wave at 3 s and the one due at 4 s, so the count is not taken near a wave.
  rig.seconds(3.5);
  EXPECT_EQ(rig.items(), 4 * 2) << "waves at 2 and 3 s, not one a frame";
}

// ---- touching an item

struct TouchCase {
  // removeAfter is the time in seconds from the touch to the removal. It depends on both slot and
  // part: slot 2's body and slot 3's head take 0.4, the others 1.0.
  const char* name;
  int slot;
  bool head;
  double removeAfter;
};

class ItemTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(ItemTouch, AnUnarmedFighterMakesItVanishAnArmedOneLeavesIt) {
  const TouchCase& c = GetParam();
  for (bool armed : {true, false}) {
    SCOPED_TRACE(armed ? "armed" : "unarmed");
    WeaponRig rig;
    // With the pick-up running, the fighter could take the weapon and change the count that this
    // test sets by hand.
    rig.take->setEnabled(false);  // the item's side alone
    state::PastolFireSlot<0>::numperweapon = 0;
    *state::combatant(c.slot).weaponCount = armed ? 1 : 0;
    // The head clear of its body, so that each touches the item alone.
    rig.head[c.slot]->setLocalPosition({0.0f, 2.5f});
    GameObject& toucher = c.head ? *rig.head[c.slot] : *rig.body[c.slot];
    // Created right on the toucher, so they overlap from the first frame. The head has to be moved
    // before this position is read.
    GameObject& item = rig.item("Uzi", toucher.position());
    const ObjectRef ref = item.ref();
    rig.frames(2);
    if (armed) {
      EXPECT_FALSE(rig.gone(ref));
      EXPECT_LT(rig.w.get(ref)->position().y, 100.0f);
      continue;
    }
    // Leaving the arena and being destroyed are separate steps: the object still exists here, only
    // elsewhere.
    ASSERT_FALSE(rig.gone(ref));
    EXPECT_EQ(rig.w.get(ref)->position().y, Pestol::kOutOfArena.y) << "moved out at once";
    // For 0.4 the checks fall 0.3 s and 0.45 s after the two frames above, either side of the
    // removal.
    rig.seconds(c.removeAfter - 0.1);
    EXPECT_FALSE(rig.gone(ref));
    rig.seconds(0.15);
    EXPECT_TRUE(rig.gone(ref));
  }
}

INSTANTIATE_TEST_SUITE_P(Takers, ItemTouch,
                         ::testing::Values(TouchCase{"player_body", 0, false, 1.0},
                                           TouchCase{"player_head", 0, true, 1.0},
                                           TouchCase{"slot1_body", 1, false, 1.0},
                                           TouchCase{"slot1_head", 1, true, 1.0},
                                           TouchCase{"slot2_body", 2, false, 0.4},
                                           TouchCase{"slot2_head", 2, true, 1.0},
                                           TouchCase{"slot3_body", 3, false, 1.0},
                                           TouchCase{"slot3_head", 3, true, 0.4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the pick-up stays enabled. If the item looked at the count after the fighter had taken the
// weapon, it would see an armed fighter and stay.
TEST(Pestol, ThePickUpAndTheItemDecideOnTheStateBeforeTheContact) {
  WeaponRig rig;
  GameObject& item = rig.item("Pastol", rig.body[0]->position());
  const ObjectRef ref = item.ref();
  rig.frames(2);
  EXPECT_EQ(state::PastolFire::numperweapon, 1) << "taken";
  ASSERT_FALSE(rig.gone(ref));
  EXPECT_EQ(rig.w.get(ref)->position().y, Pestol::kOutOfArena.y) << "and gone from the arena";
}

TEST(Pestol, SpinsAndFallsThroughPlatformsButRestsAsASolidElsewhere) {
  WeaponRig rig;
  GameObject& platform = rig.w.create("Platform");
  platform.setLayer(kPlatformLayer);
  platform.setPosition({-20.0f, 0.0f});
  platform.addBody({.kind = BodyKind::Static}, {{.size = {4.0f, 0.5f}}});
  // The two start 1.5 and 2.5 above the platform's position, either side of the limit of 2.
  GameObject& high = rig.item("Uzi", {-20.0f, 1.5f});
  GameObject& far = rig.item("Uzi", {-20.0f, 2.5f});
  rig.frames(30);
  EXPECT_TRUE(high.body()->colliderTrigger(Pestol::kCircle)) << "within 2 above a platform";
  EXPECT_FALSE(far.body()->colliderTrigger(Pestol::kCircle));
  // 30 frames are half a second, so the angle should be 45 degrees, give or take 1.
  EXPECT_NEAR(high.rotation(), 90.0f * 0.5f, 1.0f) << "90 degrees a second";
}

TEST(Pestol, AWallStopsItsSpinAndHalfASecondLaterItHangsStillWithoutItsCircle) {
  WeaponRig rig;
  rig.wall({-20.0f, 0.0f}, {1.0f, 10.0f});
  GameObject& item = rig.item("Uzi", {-19.0f, 0.0f});
  // A downward speed, so that hanging still later proves the item was stopped and was not merely
  // at rest.
  item.body()->setVelocity({0.0f, -3.0f});
  rig.frames(3);
  auto* pestol = item.get<Pestol>();
  EXPECT_EQ(pestol->Speed, 0);
  // Read once Speed is 0; any later turn would show as a difference.
  const float angle = item.rotation();
  rig.seconds(0.6);
  EXPECT_EQ(item.rotation(), angle);
  EXPECT_TRUE(item.body()->isKinematic());
  EXPECT_FALSE(item.body()->colliderEnabled(Pestol::kCircle));
  const Vec2 at = item.position();
  rig.seconds(1.0);
  EXPECT_EQ(item.position(), at) << "still";

  // It can still be taken.
  rig.place(0, at);
  rig.frames(2);
  EXPECT_EQ(state::PastolFire::numperweapon, 1);
}

TEST(DestroyWeapons, AnItemLastsItsLifetimeLessTheFasterWeaponsReduction) {
  for (int faster : {0, 15}) {
    SCOPED_TRACE(faster);
    WeaponRig rig;
    // Set before the item is created, and directly in the state, as no spawner is here to load the
    // preference.
    state::ButtonFasterWeapons::TimeFasterWeapons = faster;
    const ObjectRef item = rig.item("Uzi", {-20.0f, 0.0f}).ref();
    const double life = kItemLife - faster;
    rig.seconds(life - 0.1);
    EXPECT_FALSE(rig.gone(item));
    // Moves from 0.1 s before the end of the life to 0.1 s after it.
    rig.seconds(0.2);
    EXPECT_TRUE(rig.gone(item));
  }
}

}  // namespace
}  // namespace brawl::weapontest
