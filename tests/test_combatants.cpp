// The combatant table: each slot's tags, shared variables, hand point and
// flame anchor as the game names them, and who fights whom in each mode.
#include <gtest/gtest.h>

#include <string>

#include "state/combatants.h"
#include "state/shared.h"

namespace brawl {
namespace {

// The game's table, by the "Class.field" names of the shared state.
struct SlotNames {
  // These strings are used in two ways. The tag, hand and flame strings are compared with the
  // table row directly, while the dotted names are turned into addresses by variable().
  const char *body, *head, *health, *held, *revival, *healthBonus, *facing, *armed, *holding, *aim,
      *strike, *balls, *hand, *flame;
  // The value of the held flag that means the fighter may act: false for the player, true for the
  // three enemies.
  bool activeWhen;
};
// Rows stand in slot order because the test indexes them by slot. The dotted names are lookup
// keys, so spellings such as EnmeyMove and EnemyPastolRotion1 must stay exactly as registered.
const SlotNames kSlots[] = {
    {"Player", "Head", "PlayerHealth.HealthPlayer", "PlayerHealth.StopPlayer", "Respown._Player",
     "HealthUpgrade.HealthUpgrade_", "PlayerMove.facingRight", "PastolFire.animator",
     "PastolFire.Pastol", "PastolRotation.Enemy", "DamageAttackMelee.DamagePlayer",
     "CollectTheBallsPlayer.Balls", "PastolPoastion", "Shopoint", false},
    {"Player1", "EnemyHead1", "EnemyHealth.HealthPlayer", "EnemyHealth.StopPlayer",
     "Respown.Player1", "EnemyHealth.MaxHealthUp", "EnmeyMove.facingRight",
     "EnemyPastolFire.animator", "EnemyPastolFire.Pastol", "EnemyPastolRotation.Enemy",
     "DamageAttackMeleeEnemy.DamagePlayer", "CollectTheBallsEnemy.Balls", "PastolPoastion1",
     "Shopoint2", true},
    {"Player2", "EnemyHead2", "EnemyHealth1.HealthPlayer", "EnemyHealth1.StopPlayer",
     "Respown.Player2", "EnemyHealth1.MaxHealthUp", "EnemyMove1.facingRight",
     "EnemyPastolFire1.animator", "EnemyPastolFire1.Pastol", "EnemyPastolRotion1.Enemy",
     "DamageAttackMeleeEnemy1.DamagePlayer", "CollectTheBallsEnemy1.Balls", "PastolPoastion2",
     "Shopoint3", true},
    {"Player3", "EnemyHead3", "EnemyHealth2.HealthPlayer", "EnemyHealth2.StopPlayer",
     "Respown.Player3", "EnemyHealth2.MaxHealthUp", "EnemyMove2.facingRight",
     "EnemyPastolFire2.animator", "EnemyPastolFire2.Pastol", "EneyPastolRotation2.Enemy",
     "DamageAttackMeleeEnemy2.DamagePlayer", "CollectTheBallsEnemy2.Balls", "PastolPoastion3",
     "Shopoint4", true},
};
// Slot 1's key has no digit and slot 2's ends in 2, so the key can't be built from the slot
// number.
const char* const kHealthBonusKeys[] = {"HealthUp", "MaxHealthUp", "MaxHealthUp2", "MaxHealthUp3"};

// Gives the address of a registered shared variable. An unknown name fails the test but returns
// null, so the remaining fields of the row are still checked.
const void* variable(const char* name) {
  const state::Entry* e = state::find(name);
  EXPECT_NE(e, nullptr) << name;
  return e ? e->ptr : nullptr;
}

// The shared state is static and outlives each test, so it is reset on both sides: no test sees
// leftovers or leaves any behind.
class CombatantTable : public ::testing::Test {
 protected:
  void SetUp() override { state::resetAll(); }
  void TearDown() override { state::resetAll(); }
};

// The pointer fields are compared by address, so a row wired to another fighter's variable fails
// even when both variables hold the same value.
TEST_F(CombatantTable, EachRowIsItsSlotAsTheGameNamesIt) {
  for (int s = 0; s < state::kCombatantCount; ++s) {
    SCOPED_TRACE(s);
    const state::Combatant& c = state::combatant(s);
    const SlotNames& n = kSlots[s];
    EXPECT_EQ(c.slot, s);
    EXPECT_EQ(c.bodyTag, n.body);
    EXPECT_EQ(c.headTag, n.head);
    EXPECT_EQ(c.health, variable(n.health));
    EXPECT_EQ(c.held, variable(n.held));
    EXPECT_EQ(c.activeWhen, n.activeWhen);
    EXPECT_EQ(c.revival, variable(n.revival));
    EXPECT_EQ(c.healthBonus, variable(n.healthBonus));
    EXPECT_EQ(c.healthBonusKey.name, kHealthBonusKeys[s]);
    EXPECT_EQ(c.facingRight, variable(n.facing));
    EXPECT_EQ(c.armed, variable(n.armed));
    EXPECT_EQ(c.holding, variable(n.holding));
    EXPECT_EQ(c.aimTarget, variable(n.aim));
    EXPECT_EQ(c.strikeRequest, variable(n.strike));
    EXPECT_EQ(c.balls, variable(n.balls));
    EXPECT_EQ(c.handPoint, n.hand);
    EXPECT_EQ(c.flameAnchor, n.flame);
  }
  // Valid slots are 0 to 3. A slot past the end throws instead of reading beyond the table.
  EXPECT_THROW(state::combatant(4), std::out_of_range);
}

TEST_F(CombatantTable, ActiveFollowsEachFlagsOwnSense) {
  // Before anything runs, every held flag is false: the player active, the
  // enemies held.
  EXPECT_TRUE(state::combatant(0).isActive());
  for (int s = 1; s < 4; ++s) EXPECT_FALSE(state::combatant(s).isActive()) << s;

  // Releasing everyone writes opposite values: false to the player's flag and true to the
  // enemies', each matching its row's activeWhen.
  state::releaseAll();
  EXPECT_FALSE(state::PlayerHealth::StopPlayer);
  EXPECT_TRUE(state::EnemyHealth::StopPlayer);
  EXPECT_TRUE(state::EnemyHealth1::StopPlayer);
  EXPECT_TRUE(state::EnemyHealth2::StopPlayer);

  // setActive(false) has to store the negation of activeWhen, so the player's flag turns true and
  // slot 3's turns false.
  for (const state::Combatant& c : state::kCombatants) c.setActive(false);
  EXPECT_TRUE(state::PlayerHealth::StopPlayer);
  EXPECT_FALSE(state::EnemyHealth2::StopPlayer);

  state::EnemyHealth1::HealthPlayer = 0.01f;
  EXPECT_TRUE(state::combatant(2).living());
  state::EnemyHealth1::HealthPlayer = 0.0f;
  EXPECT_FALSE(state::combatant(2).living()) << "dead at 0 or less";
}

// The lookups must return the table's own element, not a copy, since the results are compared with
// &c.
TEST_F(CombatantTable, TagsFindTheirFighter) {
  for (const state::Combatant& c : state::kCombatants) {
    const auto body = state::partTagged(c.bodyTag);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->fighter, &c);
    EXPECT_FALSE(body->head);
    const auto head = state::partTagged(c.headTag);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->fighter, &c);
    EXPECT_TRUE(head->head);
    EXPECT_EQ(state::withHandPoint(c.handPoint), &c);
    EXPECT_EQ(state::withFlameAnchor(c.flameAnchor), &c);
  }
  // Lookups match whole names: Player4 is one past the last slot, and a hand point or flame anchor
  // is not a body or head tag.
  for (const char* tag : {"Wall", "Platform", "Player4", "PastolPoastion", "Shopoint", ""})
    EXPECT_FALSE(state::partTagged(tag)) << tag;
  EXPECT_EQ(state::withHandPoint("PastolPoastion4"), nullptr);
  EXPECT_EQ(state::withFlameAnchor("Shopoint1"), nullptr) << "the player's anchor has no digit";
}

struct ModeCase {
  const char* name;
  bool team, threeVsOne;
  state::MatchMode mode;
  // The opponents of each slot, as slot digits.
  const char* opponents[4];
};
// The last row sets both flags, to pin down that three-against-one takes precedence over team.
const ModeCase kModes[] = {
    {"free-for-all", false, false, state::MatchMode::FreeForAll, {"123", "023", "013", "012"}},
    {"team", true, false, state::MatchMode::Team, {"23", "23", "01", "01"}},
    {"3v1", false, true, state::MatchMode::ThreeVsOne, {"123", "0", "0", "0"}},
    {"team and 3v1: three-against-one wins",
     true,
     true,
     state::MatchMode::ThreeVsOne,
     {"123", "0", "0", "0"}},
};

// Both flags are written for every row, so nothing carries over from the mode before.
TEST_F(CombatantTable, SidesOfEachMode) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    state::Team::_Team = m.team;
    state::Team::_3V1 = m.threeVsOne;
    EXPECT_EQ(state::matchMode(), m.mode);
    EXPECT_EQ(state::teamMode(), m.mode == state::MatchMode::Team);
    EXPECT_EQ(state::threeAgainstOne(), m.mode == state::MatchMode::ThreeVsOne);
    // All 16 pairs are tried, including a fighter against itself. No opponents string holds its
    // own slot's digit, so that pair must be false.
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        // In team mode, slot 0 has "23": b = 2 is found, so they are opponents, while b = 1 is not
        // found, so they are partners.
        const bool expected = std::string(m.opponents[a]).find(char('0' + b)) != std::string::npos;
        EXPECT_EQ(state::opponents(a, b), expected) << a << " against " << b;
      }
  }
}

// The steps build on each other: health and mode flags set early still hold in the later checks.
TEST_F(CombatantTable, OpponentsDefeatedCountsOnlyTheOtherSide) {
  for (const state::Combatant& c : state::kCombatants) *c.health = 10.0f;
  state::Team::_Team = true;
  state::EnemyHealth1::HealthPlayer = 0.0f;
  EXPECT_FALSE(state::opponentsDefeated(0));
  // Health below zero counts as defeated just like exactly zero. Slots 2 and 3 are now both down,
  // which is the whole side facing slots 0 and 1.
  state::EnemyHealth2::HealthPlayer = -3.0f;
  EXPECT_TRUE(state::opponentsDefeated(0)) << "slot 1 is the partner";
  EXPECT_TRUE(state::opponentsDefeated(1));
  EXPECT_FALSE(state::opponentsDefeated(2));
  // The team flag stays set, so this also relies on three-against-one winning over it.
  state::Team::_3V1 = true;
  EXPECT_FALSE(state::opponentsDefeated(0)) << "three-against-one: slot 1 is an opponent";
  // Slot 2's only opponent is now the player, so this one death is enough although slot 1 still
  // has 10 health.
  state::PlayerHealth::HealthPlayer = 0.0f;
  EXPECT_TRUE(state::opponentsDefeated(2));
}

}  // namespace
}  // namespace brawl
