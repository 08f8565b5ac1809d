// The computer fighters' firearms and every holder's flame gun, on the match
// rig: seeking the nearest item, taking it, dropping it, their shots by mode,
// and the flame zones' sampling, sparing and damage.
#include <gtest/gtest.h>

#include <string>

#include "enemy/firearm.h"
#include "enemy/weapon_seek.h"
#include "match_rig.h"
#include "state/keys.h"
#include "state/shared.h"
#include "state/weapons.h"
#include "weapon_rig.h"
#include "weapons/flame.h"

namespace brawl {
namespace {

using matchtest::health;
using matchtest::kFullHealth;
using matchtest::maskOf;
using matchtest::Mode;
using matchtest::PrintTo;
using matchtest::setMode;

// Slot 1 carries the pick-up and the seeking; every slot's held weapon and
// shot are templates ("Held1", "Shot2", ...).
struct ArmsRig : matchtest::MatchRig {
  GameObject* hand = nullptr;
  enemy::EnemyEwaponTake* take = nullptr;
  enemy::EnemyAttckFire* seek = nullptr;

  // Registers the templates first, then equips slot 1 and runs frames, so a test begins with the
  // components already in place.
  ArmsRig() {
    for (int s = 1; s <= 3; ++s) {
      const std::string shot = "Shot" + std::to_string(s);
      // The component class comes from the slot's row, which is what makes the three shots differ;
      // their fields are the same. kSlotRows counts from 0, hence s - 1.
      w.addTemplate(
          shot,
          weapontest::shotSpec(
              shot, {{std::string(enemy::kSlotRows[static_cast<std::size_t>(s - 1)].shotClass),
                      {{"Speed", 20.0}, {"lifeTime", 2.0}, {"SoundFire", "shot"}}}}));
    }
    w.addTemplate(
        "Held1",
        weapontest::heldSpec(
            "Held1", {{"EnemyPastolFire",
                       {{"Ammo", "Shot1"}, {"Shotpoint", "Muzzle"}, {"StarTimeBtwShot", 0.2}}},
                      {"EnemyPastolRotation", nlohmann::json::object()}}));
    // One item template per weapon, found by its tag. With no gravity an item stays where a test
    // puts it, and its trigger circle of 0.6 lets a fighter overlap it without being pushed.
    for (const auto& row : state::kWeapons) {
      ObjectSpec item;
      item.name = "Item" + std::string(row.tag);
      item.tag = std::string(row.tag);
      item.layer = 14;
      item.body = BodyDef{.kind = BodyKind::Dynamic, .gravityScale = 0.0f};
      item.colliders = {{.shape = ColliderDef::Shape::Circle, .radius = 0.6f, .trigger = true}};
      w.addTemplate(item.name, item);
    }
    // The hand is a child of slot 1's body and carries the tag that EnemyPastolFire names for it.
    hand = &w.create("Hand", body[1]);
    hand->setTag(enemy::EnemyPastolFire::kHandTag);
    take = &body[1]->add<enemy::EnemyEwaponTake>();
    take->pos = {hand->ref()};
    // Every weapon maps to the same held template, so count("Held1") gives the number of held
    // weapons whichever item was taken.
    take->Weapon.assign(state::kWeapons.size(), TemplateRef{"Held1"});
    seek = &body[1]->add<enemy::EnemyAttckFire>();
    // Gives the held weapon's rotation the player's body as its target.
    state::EnemyPastolRotation::Enemy = body[0]->ref();
    frames();
  }
  // The reference is good only while the item lives; a test that destroys it must not use it
  // afterwards.
  GameObject& item(std::string_view tag, Vec2 at) {
    return *w.instantiate("Item" + std::string(tag), at, 0.0f);
  }
  // Counts by object name, so it covers every instance of a template, whoever made it.
  int count(std::string_view name) const {
    int n = 0;
    for (auto* o : w.objects()) n += o->name() == name;
    return n;
  }
};

// ---- seeking

struct TieCase {
  // Distances to four items, the item chosen before, and what WeaponNwxt must leave behind.
  const char* name;
  std::array<float, 4> dis;
  int before;  // the item chosen so far
  int after;
  bool runs;  // the run may go on
};

class NearestItem : public ::testing::TestWithParam<TieCase> {};

// Calls WeaponNwxt directly with no frame in between, so it works on the distances given in the
// case and not on measured ones.
TEST_P(NearestItem, OnlyAStrictlyNearestItemIsChosen) {
  const TieCase& c = GetParam();
  ArmsRig rig;
  std::vector<ObjectRef> items;
  // Four real items are needed so that NextWeapon can be compared by reference. Their positions do
  // not decide the result.
  for (int k = 0; k < 4; ++k) items.push_back(rig.item("Pastol", {0.0f, 50.0f + k}).ref());
  rig.seek->Weapon = items;
  rig.seek->Dis.assign(c.dis.begin(), c.dis.end());
  rig.seek->NextWeapon = items[static_cast<std::size_t>(c.before)];
  // Starts as true, so a false afterwards shows that a tie really stopped the run.
  state::EnemyAttckFire::RunToWeapon = true;
  rig.seek->WeaponNwxt();
  EXPECT_EQ(rig.seek->NextWeapon, items[static_cast<std::size_t>(c.after)]);
  EXPECT_EQ(state::EnemyAttckFire::RunToWeapon, c.runs);
}

// Only a tie for the smallest distance counts. In {4, 4, 9, 7} the 4 is shared, so item 2 stays
// and the run stops; in {2, 8, 8, 9} the 2 is alone, so item 0 replaces item 3 despite the equal
// eights.
INSTANTIATE_TEST_SUITE_P(
    Distances, NearestItem,
    ::testing::Values(TieCase{"strict", {5, 3, 9, 7}, 0, 1, true},
                      TieCase{"tie_keeps_previous", {4, 4, 9, 7}, 2, 2, false},
                      TieCase{"tie_of_all_keeps_previous", {6, 6, 6, 6}, 3, 3, false},
                      TieCase{"tie_above_the_nearest_is_no_tie", {2, 8, 8, 9}, 3, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReachCase {
  const char* name;
  float away;
  bool runs;
};

class ItemReach : public ::testing::TestWithParam<ReachCase> {};

// Waits for the first measure, then times one second of movement. At 10 units a second the fighter
// covers about 10 of the 29 units, so it is still running and has not reached the item when the
// checks are made.
TEST_P(ItemReach, AnItemNearerThanThirtyIsRunToAtTenUnitsASecond) {
  const ReachCase& c = GetParam();
  ArmsRig rig;
  const Vec2 start = rig.body[1]->position();
  GameObject& item = rig.item("SMG", start + Vec2{c.away, 0.0f});
  *state::kLatestItems[0] = item.ref();
  rig.seconds(5.0);  // the first measure
  rig.frames(2);
  // Taken after the wait, so that the time before the first measure does not count towards the
  // distance run.
  const Vec2 from = rig.body[1]->position();
  rig.seconds(1.0);
  EXPECT_EQ(state::EnemyAttckFire::RunToWeapon, c.runs);
  // Each step starts from the body, which moves at the physics rate: up to
  // 10 units a second, a little less when frames outnumber physics steps.
  const float ran = rig.body[1]->position().x - from.x;
  // The upper bound of 10.3 leaves room for one extra step; the lower bound of 8 allows for frames
  // without a physics step.
  if (c.runs) {
    EXPECT_GT(ran, 8.0f);
    EXPECT_LT(ran, 10.3f);
  } else {
    EXPECT_NEAR(ran, 0.0f, 1e-4f);
  }
  // The item lies towards positive x, so a runner has to face right.
  if (c.runs) {
    EXPECT_TRUE(state::EnmeyMove::facingRight);
  }
}

// The limit is strict: 29 is in reach, exactly 30 is not.
INSTANTIATE_TEST_SUITE_P(Distances, ItemReach,
                         ::testing::Values(ReachCase{"at_29", 29.0f, true},
                                           ReachCase{"at_30", 30.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pick-up and drop

TEST(EnemyWeaponTake, AnItemArmsWithItsAmmunitionAndAnArmedFighterTakesNoOther) {
  ArmsRig rig;
  // Placed on the body itself, so the triggers overlap without any seeking.
  rig.item("SMG", rig.body[1]->position());
  rig.frames(3);
  EXPECT_EQ(state::EnemyPastolFire::numperweapon, 1);
  EXPECT_EQ(state::EnemyPastolFire::AmmoPastol, 30);
  EXPECT_TRUE(state::EnemyPastolFire::Pastol);
  EXPECT_TRUE(state::EnemyPastolFire::animator);
  EXPECT_EQ(rig.count("Held1"), 1);
  // The test does not remove the SMG item, so the fighter now touches two items. Neither may spawn
  // a second weapon or change the 30 rounds to the Minigun's number.
  rig.item("Minigun", rig.body[1]->position());
  rig.frames(3);
  EXPECT_EQ(rig.count("Held1"), 1) << "an armed fighter spawns nothing";
  EXPECT_EQ(state::EnemyPastolFire::AmmoPastol, 30);
  EXPECT_TRUE(state::EnemyAttckFire::StopRunToEnemy);
}

// Goes through the whole cycle: armed with one round, fired, weapon dropped, then seeking again.
TEST(EnemyWeaponTake, AOneShotWeaponGoesAfterItsShotAndTheFighterSeeksAgain) {
  ArmsRig rig;
  GameObject& sniper = rig.item("Sniper", rig.body[1]->position());
  rig.frames(3);
  ASSERT_EQ(state::EnemyPastolFire::AmmoPastol, 1);
  // Left in place, the item would still overlap the body and could arm the fighter again as soon
  // as its weapon is gone.
  rig.w.destroy(sniper);  // taken items go (not the pick-up's doing)
  // Asks for the shot directly, without waiting for the fighter to decide to fire.
  state::EnemyPastolFire::FirePastol = true;
  rig.frames(3);
  // The shot has a lifetime of 2 seconds, so it is still there to be counted after three frames,
  // although the weapon that fired it is gone.
  EXPECT_EQ(rig.count("Shot1"), 1);
  EXPECT_FALSE(state::EnemyPastolFire::Pastol);
  EXPECT_EQ(rig.count("Held1"), 0);
  // Unarmed again, it runs to the next item in reach.
  GameObject& next = rig.item("Uzi", rig.body[1]->position() + Vec2{20.0f, 0.0f});
  *state::kLatestItems[0] = next.ref();
  rig.seconds(5.2);  // past the first measure
  EXPECT_TRUE(state::EnemyAttckFire::RunToWeapon);
}

// Rounds are left when the fighter dies, so the drop comes from the death and not from an empty
// weapon; the ammunition must go to 0 as well.
TEST(EnemyWeaponTake, DeathDropsTheWeapon) {
  ArmsRig rig;
  rig.item("AK-47", rig.body[1]->position());
  rig.frames(3);
  ASSERT_EQ(rig.count("Held1"), 1);
  health(1) = 0.0f;
  rig.frames(2);
  EXPECT_FALSE(state::EnemyPastolFire::Pastol);
  EXPECT_EQ(state::EnemyPastolFire::AmmoPastol, 0);
  EXPECT_EQ(rig.count("Held1"), 0);
}

// ---- shots by slot and mode

struct ShotCase {
  const char* name;
  int shooter;  // enemy slot
  Mode mode;
  // The two flags describe separate moments: endsAtOnce after three frames, endsLater only after a
  // further 0.2 seconds. Both false means that the shot passes through.
  bool endsAtOnce;  // on touching slot 1's body
  bool endsLater;   // 0.2 s later
};

class EnemyShotAtSlotOne : public ::testing::TestWithParam<ShotCase> {};

TEST_P(EnemyShotAtSlotOne, EndsByTheShootersRow) {
  const ShotCase& c = GetParam();
  ArmsRig rig;
  setMode(c.mode);
  rig.place(1, {5.0f, 0.0f});
  rig.head[1]->setLocalPosition({0.0f, 3.0f});  // the head clear of the line
  GameObject* shot = rig.w.instantiate("Shot" + std::to_string(c.shooter), {4.3f, 0.0f}, 0.0f);
  rig.frames(3);
  // EnemyShot takes the slot as a template argument, while the case knows it only at run time, so
  // the switch maps one to the other. Slot 3 is the default branch.
  auto stopped = [&] {
    switch (c.shooter) {
      case 1:
        return shot->get<enemy::EnemyShot<1>>()->Stop;
      case 2:
        return shot->get<enemy::EnemyShot<2>>()->Stop;
      default:
        return shot->get<enemy::EnemyShot<3>>()->Stop;
    }
  };
  EXPECT_EQ(stopped(), c.endsAtOnce);
  rig.seconds(0.2);
  // A shot that ended at once must still be stopped, so the second check accepts either flag.
  EXPECT_EQ(stopped(), c.endsAtOnce || c.endsLater);
}

// Slots 2 and 3 are both slot 1's opponents in team mode, but their rows differ: slot 2's shot
// ends late, slot 3's at once. In three-against-one slot 2 is a partner and its shot goes on, as
// does slot 1's own.
INSTANTIATE_TEST_SUITE_P(
    Slots, EnemyShotAtSlotOne,
    ::testing::Values(ShotCase{"slot2_team", 2, Mode::Team, false, true},
                      ShotCase{"slot3_team", 3, Mode::Team, true, false},
                      ShotCase{"slot2_free_for_all", 2, Mode::FreeForAll, true, false},
                      ShotCase{"slot2_three_v_one", 2, Mode::ThreeVsOne, false, false},
                      ShotCase{"slot1_own_body", 1, Mode::FreeForAll, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- flame zones

// A flame zone of holder `holder` around `centre`, sampling every fighter but
// its holder.
GameObject& flameZone(World& w, int holder, Vec2 centre, float damage = 4.0f) {
  ObjectSpec zone;
  zone.name = "Zone";
  zone.position = centre;
  // Point names the zone object itself, so the sampling is centred on the place where the zone is
  // put.
  nlohmann::json fields{{"Damage", damage}, {"Point", "Zone"}, {"Dis", 1.0}};
  const char* masks[] = {"Player", "Player2", "Player3", "Player4"};
  // A mask of 0 matches no layer, which is how the holder is left out of its own flame.
  for (int s = 0; s < 4; ++s) fields[masks[s]] = s == holder ? 0 : maskOf(s);
  zone.components = {
      {std::string(kFlameZones[static_cast<std::size_t>(holder)].className), fields}};
  // The holder's number is part of the template name, so zones of different holders do not replace
  // one another.
  w.addTemplate("Zone" + std::to_string(holder), zone);
  return *w.instantiate("Zone" + std::to_string(holder), centre, 0.0f);
}

// The checks pin the samples to about 0.4, 0.9, 1.4 and 1.9 seconds. At 0.45 one has burned for 4,
// at 0.85 it is still 4, at 0.95 it is 8, and at 1.95 four samples make 16.
TEST(FlameZone, BurnsAFighterInsideOncePerSampleFromTheFirstAt04s) {
  matchtest::MatchRig rig;
  flameZone(rig.w, 1, rig.body[2]->position());
  rig.seconds(0.35);
  EXPECT_FLOAT_EQ(rig.lost(2), 0.0f);
  rig.seconds(0.1);
  EXPECT_FLOAT_EQ(rig.lost(2), 4.0f);
  rig.seconds(0.4);
  EXPECT_FLOAT_EQ(rig.lost(2), 4.0f) << "once per sample";
  rig.seconds(0.1);
  EXPECT_FLOAT_EQ(rig.lost(2), 8.0f);
  rig.seconds(1.0);
  EXPECT_FLOAT_EQ(rig.lost(2), 16.0f);
  EXPECT_FLOAT_EQ(rig.lost(3), 0.0f) << "slot 3 stands outside";
}

// The fighter is inside from 0.5 to 0.8 seconds, between the samples at 0.4 and 0.9. The last wait
// runs to 2.3, past several more samples, to show that no burn follows later.
TEST(FlameZone, AFighterWalkingThroughBetweenSamplesIsUnharmed) {
  matchtest::MatchRig rig;
  const Vec2 centre{5.0f, 8.0f};
  flameZone(rig.w, 1, centre);
  rig.seconds(0.5);  // just after the first sample
  rig.place(2, centre);
  rig.seconds(0.3);
  rig.place(2, {20.0f, 0.0f});
  rig.seconds(1.5);
  EXPECT_FLOAT_EQ(rig.lost(2), 0.0f);
}

// Who each holder's flame burns, by mode: the fighters it burns, slot by slot.
struct SpareCase {
  const char* name;
  int holder;
  Mode mode;
  // Indexed by fighter: 0 is the player, 1 to 3 are the enemy slots.
  std::array<bool, 4> burned;
};

class FlameSparing : public ::testing::TestWithParam<SpareCase> {};

// All four stand on the same spot, so distance cannot explain a difference; only holder and mode
// can. The 0.45 seconds take in just the first sample.
TEST_P(FlameSparing, BurnsOnlyWhomTheModeLetsItHurt) {
  const SpareCase& c = GetParam();
  matchtest::MatchRig rig;
  setMode(c.mode);
  const Vec2 centre{0.0f, 20.0f};
  for (int s = 0; s < 4; ++s) rig.place(s, centre);
  flameZone(rig.w, c.holder, centre);
  rig.seconds(0.45);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(rig.lost(s) > 0.0f, c.burned[s]) << "slot " << s;
}

// In team mode fighters 0 and 1 burn only 2 and 3, and the other way round. In three-against-one
// the enemies burn only the player, while the player burns all three.
INSTANTIATE_TEST_SUITE_P(
    Holders, FlameSparing,
    ::testing::Values(
        SpareCase{"player_free_for_all", 0, Mode::FreeForAll, {false, true, true, true}},
        SpareCase{"player_team", 0, Mode::Team, {false, false, true, true}},
        SpareCase{"player_3v1", 0, Mode::ThreeVsOne, {false, true, true, true}},
        SpareCase{"slot1_free_for_all", 1, Mode::FreeForAll, {true, false, true, true}},
        SpareCase{"slot1_team", 1, Mode::Team, {false, false, true, true}},
        SpareCase{"slot1_3v1", 1, Mode::ThreeVsOne, {true, false, false, false}},
        SpareCase{"slot2_team", 2, Mode::Team, {true, true, false, false}},
        SpareCase{"slot2_3v1", 2, Mode::ThreeVsOne, {true, false, false, false}},
        SpareCase{"slot3_team", 3, Mode::Team, {true, true, false, false}},
        SpareCase{"slot3_3v1", 3, Mode::ThreeVsOne, {true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hard mode doubles an enemy flame's damage but not its bonus, and leaves
// the player's flame as it is.
struct HardCase {
  const char* name;
  int holder;
  int victim;
  float burn;  // Damage 4, bonus 3, hard 2
};

class FlameHard : public ::testing::TestWithParam<HardCase> {};

// The settings are written before the zone is created, so it cannot pick up older values when it
// starts.
TEST_P(FlameHard, DoublesTheEnemyDamageButNotTheBonus) {
  const HardCase& c = GetParam();
  matchtest::MatchRig rig;
  keys::write(rig.w.prefs(), keys::DamageHard, 2);
  // Every bonus key gets the same 3, so one expectation fits whichever key belongs to the holder.
  for (auto key : {keys::DamageFlameGun, keys::DamageUp, keys::DamageUp2, keys::DamageUp3})
    keys::write(rig.w.prefs(), key, 3.0f);
  flameZone(rig.w, c.holder, rig.body[c.victim]->position());
  rig.seconds(0.45);
  EXPECT_FLOAT_EQ(rig.lost(c.victim), c.burn);
}

// An enemy's burn is 4 * 2 + 3 = 11; doubling the bonus too would give 14. The player's is 4 + 3 =
// 7, untouched by the hard setting.
INSTANTIATE_TEST_SUITE_P(Holders, FlameHard,
                         ::testing::Values(HardCase{"player", 0, 1, 4.0f + 3.0f},
                                           HardCase{"slot1", 1, 0, 8.0f + 3.0f},
                                           HardCase{"slot2", 2, 1, 8.0f + 3.0f},
                                           HardCase{"slot3", 3, 2, 8.0f + 3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlamePostion, FollowsTheAnchorAimsAndGoesTheFrameAfterTheWeaponIsDropped) {
  matchtest::MatchRig rig;
  GameObject& anchor = rig.w.create("Anchor");
  anchor.setTag("Shopoint3");
  anchor.setPosition({3.0f, 1.0f});
  // The shared state has to be in place before the flame runs a frame: without a held weapon it
  // would remove itself.
  state::EnemyPastolFire1::Pastol = true;
  state::EnemyMove1::facingRight = false;
  state::EnemyPastolRotion1::Enemy = rig.body[0]->ref();  // at the origin
  GameObject& flame = rig.w.create("Flame");
  flame.add<FlamePostion>().Shopoint = "Shopoint3";
  rig.frames(2);
  // Stops the test here if the flame is already gone, since the lines below read it through a
  // reference.
  ASSERT_TRUE(rig.w.alive(flame.ref()));
  EXPECT_EQ(flame.position(), anchor.position());
  // Facing left is shown by mirroring x. The aim must then be worked out for the mirrored axis:
  // from (3, 1) to the origin that is about 18.4 degrees, not the unmirrored direction.
  EXPECT_EQ(flame.localScale().x, -1.0f);
  // Mirrored, its own axis points back along (-3, -1): that is at the target.
  EXPECT_NEAR(flame.rotation(), std::atan2(1.0f, 3.0f) * 57.29578f, 0.01f);
  // Copied out beforehand, because the flame reference may no longer be used once the object is
  // destroyed.
  const ObjectRef ref = flame.ref();
  state::EnemyPastolFire1::Pastol = false;
  rig.frames();
  EXPECT_FALSE(rig.w.alive(ref));
}

}  // namespace
}  // namespace brawl
