/*
 * Checks two registries, the shared state variables and the stored preference keys, against tables
 * typed out here by hand. Each table is expanded into a sorted map and compared with what the
 * registry lists, so adding, renaming or retyping an entry means changing the table as well.
 * Further tests go through single entries: lookup by exact name, refusal of a value of the wrong
 * type, reset, the JSON dump, and reads of keys that were never written. The state variables are
 * static and outlive a test, so the StateRegistry fixture resets them before and after each one,
 * while the key tests make a new in-memory store each time.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/prefs.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

using state::Kind;

// The shared-state table as the game lists it: names that share a row, their
// type and their value before anything writes them.
struct StateRow {
  // Names in one row share a kind and an initial value, not a variable: each is an entry of its
  // own with its own storage.
  const char* names;  // comma-separated
  Kind kind;
  // Text that parseInitial turns into a value of the row's kind. For Object and Component rows the
  // text isn't read, and "none" merely tells the reader that the reference starts empty.
  const char* initial;
};
// The spelling has to match the registry letter for letter, uneven as it is: EnmeyMove stands
// beside EnemyMove1, and EneyPastolRotation2 beside EnemyPastolRotion1. Tidying a name here makes
// the list comparison fail. The order of the rows is free, since expectedState sorts the names.
const StateRow kStateTable[] = {
    {"Pasue.Lossit", Kind::Bool, "false"},
    {"Pasue.HealthAds", Kind::Int, "0"},
    {"Respown._Player", Kind::Bool, "false"},
    {"Respown.Player1", Kind::Bool, "false"},
    {"Respown.Player2", Kind::Bool, "false"},
    {"Respown.Player3", Kind::Bool, "false"},
    {"StartGame.startGame", Kind::Int, "0"},
    {"Winner.StopWin", Kind::Bool, "false"},
    {"Winner.WinXpCoin", Kind::Bool, "false"},
    {"CamareShake.Shake", Kind::Bool, "false"},
    {"PlayerCoin.CoinAmount", Kind::Int, "0"},
    {"PlayerDash.timeAnim", Kind::Bool, "false"},
    {"PlayerDublejump.Duble_jump", Kind::Bool, "false"},
    {"PlayerMove.facingRight", Kind::Bool, "true"},
    {"PlayerHealth.HealthPlayer", Kind::Float, "0"},
    {"PlayerHealth.StopPlayer", Kind::Bool, "false"},
    {"DamageAttackMelee.DamagePlayer", Kind::Bool, "false"},
    {"EnmeyMove.facingRight, EnemyMove1.facingRight, EnemyMove2.facingRight", Kind::Bool, "true"},
    {"EnmeyMove.timeattck, EnemyMove1.timeattck, EnemyMove2.timeattck", Kind::Int, "0"},
    {"EnmeyMove.StopRun, EnemyMove1.StopRun, EnemyMove2.StopRun", Kind::Bool, "false"},
    {"EnmeyMove.BallsDis, EnemyMove1.BallsDis, EnemyMove2.BallsDis", Kind::Bool, "false"},
    {"EnemyMove1.positiontme, EnemyMove2.positiontme", Kind::Bool, "false"},
    {"EnemyDash.timeAnim, EnemyDash1.timeAnim, EnemyDash2.timeAnim", Kind::Bool, "false"},
    {"EnemyDash.dashbutton, EnemyDash1.dashbutton, EnemyDash2.dashbutton", Kind::Bool, "false"},
    {"EnemyJump.Jump, EnemyJump1.Jump, EnemyJump2.Jump", Kind::Bool, "false"},
    {"EnemyJump.Jump2, EnemyJump1.Jump2, EnemyJump2.Jump2", Kind::Bool, "false"},
    {"EnemyJump.NoLineOfFire, EnemyJump1.NoLineOfFire, EnemyJump2.NoLineOfFire", Kind::Bool,
     "false"},
    {"EnemyAttckFire.StopRunToEnemy, EnemyAttckFire1.StopRunToEnemy, "
     "EnemyAttckFire2.StopRunToEnemy",
     Kind::Bool, "false"},
    {"EnemyAttckFire.RunToWeapon, EnemyAttckFire1.RunToWeapon, EnemyAttckFire2.RunToWeapon",
     Kind::Bool, "false"},
    {"EnemyPastolFire.animator, EnemyPastolFire1.animator, EnemyPastolFire2.animator", Kind::Bool,
     "false"},
    {"EnemyPastolFire.Pastol, EnemyPastolFire1.Pastol, EnemyPastolFire2.Pastol", Kind::Bool,
     "false"},
    {"EnemyPastolFire.FirePastol, EnemyPastolFire1.FirePastol, EnemyPastolFire2.FirePastol",
     Kind::Bool, "false"},
    {"EnemyPastolFire.numperweapon, EnemyPastolFire1.numperweapon, EnemyPastolFire2.numperweapon",
     Kind::Int, "0"},
    {"EnemyPastolFire.AmmoPastol, EnemyPastolFire1.AmmoPastol, EnemyPastolFire2.AmmoPastol",
     Kind::Int, "0"},
    {"EnemyPastolRotation.Enemy, EnemyPastolRotion1.Enemy, EneyPastolRotation2.Enemy", Kind::Object,
     "none"},
    {"EnemyHead.UpHead, EnemyHead1.UpHead, EnemyHead2.UpHead", Kind::Bool, "false"},
    {"EnemyHealth.HealthPlayer, EnemyHealth1.HealthPlayer, EnemyHealth2.HealthPlayer", Kind::Float,
     "0"},
    {"EnemyHealth.MaxHealthUp, EnemyHealth1.MaxHealthUp, EnemyHealth2.MaxHealthUp", Kind::Float,
     "0"},
    {"EnemyHealth.StopPlayer, EnemyHealth1.StopPlayer, EnemyHealth2.StopPlayer", Kind::Bool,
     "false"},
    {"DamageAttackMeleeEnemy.DamagePlayer, DamageAttackMeleeEnemy1.DamagePlayer, "
     "DamageAttackMeleeEnemy2.DamagePlayer",
     Kind::Bool, "false"},
    {"EnemyDamage.DamageUp, EnemyDamage1.DamageUp, EnemyDamage2.DamageUp", Kind::Float, "0"},
    {"EnemySuperAttck.PowerSuperAttck", Kind::Float, "0"},
    {"EnemySuperAttck.PowerSuperAttckUP", Kind::Float, "0"},
    {"EnemySuperAttck.SuperAttck", Kind::Bool, "false"},
    {"WeaponTake.XpWeapon", Kind::Int, "0"},
    {"WeaponTake.CoinWeapon", Kind::Int, "0"},
    {"RespownWeapon.WeaponEnemy", Kind::Object, "none"},
    {"RespownWeapon.WeaponEnemy2", Kind::Object, "none"},
    {"RespownWeapon.WeaponEnemy3", Kind::Object, "none"},
    {"RespownWeapon.WeaponEnemy4", Kind::Object, "none"},
    {"PastolFire.animator", Kind::Bool, "false"},
    {"PastolFire.Pastol", Kind::Bool, "false"},
    {"PastolFire.FirePastol", Kind::Bool, "false"},
    {"PastolFire.numperweapon", Kind::Int, "0"},
    {"PastolFire.AmmoPastol", Kind::Int, "0"},
    {"PastolRotation.Enemy", Kind::Object, "none"},
    {"Muzzle.MuzzlePlayer", Kind::Object, "none"},
    {"Muzzle.MuzzlePlayer2", Kind::Object, "none"},
    {"Muzzle.MuzzlePlayer3", Kind::Object, "none"},
    {"Muzzle.MuzzlePlayer4", Kind::Object, "none"},
    {"RpgFirePlatform.Pastol", Kind::Bool, "false"},
    {"RpgFirePlatform.FirePastol", Kind::Bool, "false"},
    {"FIreMInigunPlatform.Pastol", Kind::Bool, "false"},
    {"FIreMInigunPlatform.FirePastol", Kind::Bool, "false"},
    {"CoinLevels.Coin", Kind::Int, "0"},
    {"CoinLevels.CoinDubal", Kind::Int, "0"},
    {"CoinLevels.Coin_", Kind::Int, "0"},
    {"CoinLevels.Pluslevel, LEVELS.Pluslevel", Kind::Bool, "false"},
    {"LEVELS.XP", Kind::Int, "0"},
    {"LEVELS.Levels", Kind::Int, "0"},
    {"LEVELS.XpDubal", Kind::Int, "0"},
    {"LEVELS.XP_", Kind::Int, "0"},
    {"AttackMeleeUpgrade.AttackMeleeUpgrade_", Kind::Float, "0"},
    {"DashUpgrade.DamageweaponUpgrade, Weapon357Upgrade.DamageweaponUpgrade, "
     "PastolUpgrade.DamageweaponUpgrade, PastolGoldUpgrade.DamageweaponUpgrade, "
     "UziUpgrade.DamageweaponUpgrade, AK47Upgrade.DamageweaponUpgrade, "
     "MP5Upgrade.DamageweaponUpgrade, SMGUpgrade.DamageweaponUpgrade, "
     "ShotgunUpgrade.DamageweaponUpgrade, SniperUpgrade.DamageweaponUpgrade, "
     "FlameGunUpgrade.DamageweaponUpgrade, MinigunUpgrade.DamageweaponUpgrade, "
     "RPG47Upgrade.DamageweaponUpgrade",
     Kind::Float, "0"},
    {"HealthUpgrade.HealthUpgrade_", Kind::Float, "0"},
    {"DailyReward.buttonfalse", Kind::Int, "0"},
    {"UnlockLevels.buttonOneShot", Kind::Bool, "false"},
    {"UnlockLevels.Team", Kind::Bool, "false"},
    {"UnlockLevels.buttonOneShot2", Kind::Bool, "false"},
    {"UnlockLevels.UnlockLevelsManager", Kind::Int, "0"},
    {"Button3VS1.VS", Kind::Int, "0"},
    {"ButtonCollectTheBalls.CollectTheBalls", Kind::Int, "0"},
    {"ButtonFasterWeapons.TimeFasterWeapons", Kind::Int, "0"},
    {"ButtonHard.DamageHard", Kind::Int, "0"},
    {"ButtonOneShot.OneShotbutton", Kind::Int, "0"},
    {"ButtonOneShot.OneShot", Kind::Int, "0"},
    {"RPG47Button.RPG47", Kind::Int, "0"},
    {"RPG47Button.RpgXPCoin", Kind::Int, "0"},
    {"buttonRestoringHealth.TimeRestoringHealth", Kind::Int, "0"},
    {"buttonTeam.Teambutton", Kind::Int, "0"},
    {"buttonTeam.TeamWeapons", Kind::Int, "0"},
    {"CollectTheBallsEnemy.Balls, CollectTheBallsEnemy1.Balls, CollectTheBallsEnemy2.Balls, "
     "CollectTheBallsPlayer.Balls",
     Kind::Int, "0"},
    {"Balls._Balls", Kind::Object, "none"},
    {"Balls.balls", Kind::Component, "none"},
    {"CollectTheBalls.GoToBall", Kind::Bool, "false"},
    {"CollectTheBalls.XPCoinBalls", Kind::Int, "0"},
    {"StopRunToBalllllllls.StopruntoBall", Kind::Bool, "false"},
    {"StopRunToBalllllllls.Win", Kind::Bool, "false"},
    {"OneShot.XP_CoinOneShot", Kind::Int, "0"},
    {"OneShot.DamageOneShot", Kind::Int, "0"},
    {"Team._Team", Kind::Bool, "false"},
    {"Team._3V1", Kind::Bool, "false"},
    {"Team.XPCoin3VS1", Kind::Int, "0"},
    {"LanugueManager.Lanugue", Kind::Int, "0"},
    {"SoundtrackManager.soundtrackManager", Kind::Component, "none"},
    {"RateGame.TimeRate", Kind::Int, "0"},
    {"SettingsMenu.Open", Kind::Bool, "false"},
};

// Splits at the commas and drops the spaces in front of each name, so "A.x, B.x" gives "A.x" and
// "B.x". Spaces after a name are kept and would make it a different name.
std::vector<std::string> splitNames(const char* names) {
  std::vector<std::string> out;
  // A row must not hold a blank name between commas: find_first_not_of would return npos for it,
  // and substr throws out_of_range for a start past the end.
  std::stringstream in(names);
  std::string name;
  while (std::getline(in, name, ',')) out.push_back(name.substr(name.find_first_not_of(' ')));
  return out;
}

// The alternative held by the result matters as much as the number, because the tests compare
// whole variants: an int 0 and a float 0 are not equal.
state::Value parseInitial(Kind kind, const std::string& text) {
  switch (kind) {
    case Kind::Bool:
      // Any text but "true" counts as false, so a misspelt "true" in the table shows up as a wrong
      // initial value, not as a parse error.
      return text == "true";
    case Kind::Int:
      // The cast names the stored type outright, so the result holds the 32-bit integer
      // alternative. Text that doesn't start with a number makes stoi throw, which fails the test.
      return static_cast<std::int32_t>(std::stoi(text));
    case Kind::Float:
      return std::stof(text);
    case Kind::Object:
      return ObjectRef{};
    case Kind::Component:
      return ComponentRef{};
  }
  // Reached only if kind holds a value outside the cases above; it gives a default value.
  return {};
}

// What the table promises for one name, once its row has been split and its text parsed.
struct Expected {
  Kind kind;
  state::Value initial;
};
// Flattens the rows into one record for each name. The map's order is used later: the registry's
// own list is compared with it position by position.
std::map<std::string, Expected> expectedState() {
  std::map<std::string, Expected> out;
  for (const StateRow& row : kStateTable) {
    for (const std::string& name : splitNames(row.names)) {
      // emplace leaves the first record in place and returns false when the name is already there,
      // so a name typed twice is reported and doesn't quietly replace the other. EXPECT is needed
      // here because the ASSERT macros can't be used in a function that returns a value.
      EXPECT_TRUE(out.emplace(name, Expected{row.kind, parseInitial(row.kind, row.initial)}).second)
          << name << " typed twice in the test table";
    }
  }
  return out;
}

// A value of the entry's kind that differs from its initial one.
state::Value changed(const state::Entry& e) {
  // Flags are flipped from their initial value, so the facing flags, which start true, become
  // false. The fixed values for the other kinds work because those entries start at 0 or at an
  // empty reference; an entry that started at -7 or 2.5 would come out unchanged and weaken the
  // reset test.
  switch (e.kind) {
    case Kind::Bool:
      return !std::get<bool>(e.initial);
    case Kind::Int:
      return std::int32_t{-7};
    case Kind::Float:
      return 2.5f;
    case Kind::Object:
      return ObjectRef{3, 1};
    case Kind::Component:
      return ComponentRef{ObjectRef{4, 2}, "Ball"};
  }
  return {};
}

// The variables under test are static, so a value left by one test would be seen by the next one
// in the same process. Resetting on both sides protects these tests from others and others from
// these.
class StateRegistry : public ::testing::Test {
 protected:
  void SetUp() override { state::resetAll(); }
  void TearDown() override { state::resetAll(); }
};

TEST_F(StateRegistry, ListsExactlyTheTableWithKindsAndInitialValues) {
  const auto expected = expectedState();
  std::vector<std::string> want, got;
  // Walking the map gives the names in ascending order, and the registry's names are taken in the
  // order it lists them. The comparison therefore also demands that entries() is sorted by name.
  for (const auto& [name, _] : expected) want.push_back(name);
  for (const state::Entry& e : state::entries()) got.emplace_back(e.name);
  EXPECT_EQ(got, want);  // sorted on both sides: a missing or extra row shows in the diff

  for (const state::Entry& e : state::entries()) {
    auto it = expected.find(std::string(e.name));
    // A name missing from the table was already reported by the comparison above, so it is skipped
    // here and the rest are still checked.
    if (it == expected.end()) continue;
    EXPECT_EQ(e.kind, it->second.kind) << e.name;
    EXPECT_EQ(e.initial, it->second.initial) << e.name;
    // The numeric value of a Kind has to equal the position of its type in the Value variant.
    // Whoever adds a kind must put it at the same place in both, or this fails for its entries.
    EXPECT_EQ(e.initial.index(), static_cast<std::size_t>(e.kind)) << e.name;
  }
}

TEST_F(StateRegistry, EveryEntryPointsAtItsOwnVariable) {
  // Collects the addresses. A registry row copied without changing its variable would give the
  // same address twice, and insert would then return false.
  std::set<void*> seen;
  for (const state::Entry& e : state::entries()) {
    EXPECT_NE(e.ptr, nullptr) << e.name;
    EXPECT_TRUE(seen.insert(e.ptr).second) << e.name << " shares its variable";
  }
}

TEST_F(StateRegistry, StartsWithFacingFlagsTrueAndEverythingElseZero) {
  EXPECT_TRUE(state::PlayerMove::facingRight);
  EXPECT_TRUE(state::EnmeyMove::facingRight);
  EXPECT_TRUE(state::EnemyMove1::facingRight);
  EXPECT_TRUE(state::EnemyMove2::facingRight);
  EXPECT_FALSE(state::Team::_3V1);
  EXPECT_EQ(state::PlayerHealth::HealthPlayer, 0.0f);
  EXPECT_TRUE(state::RespownWeapon::WeaponEnemy3.isNone());
  EXPECT_TRUE(state::SoundtrackManager::soundtrackManager.isNone());
  // The lines above read a few variables by their declarations; this loop reads the whole list
  // through the registry and compares it with the initial values recorded there.
  for (const state::Entry& e : state::entries()) {
    EXPECT_EQ(state::get(e), e.initial) << e.name;
  }
}

TEST_F(StateRegistry, ResetAllRestoresEveryInitialValue) {
  // Every variable must first be moved off its initial value, or a reset that skipped one would go
  // unnoticed. ASSERT stops at the first refused write, since the checks below count on all of
  // them having happened.
  for (const state::Entry& e : state::entries()) ASSERT_TRUE(state::set(e, changed(e))) << e.name;
  // Writes through the declarations are seen by the registry, and the other way round.
  EXPECT_FALSE(state::EnemyMove2::facingRight);
  // The expected numbers here are the ones changed() returns: -7 for an int, 2.5 for a float and
  // the reference {3, 1} for an object.
  EXPECT_EQ(state::LEVELS::XP, -7);
  EXPECT_EQ(state::EnemyHealth1::HealthPlayer, 2.5f);
  EXPECT_EQ(state::Muzzle::MuzzlePlayer4, (ObjectRef{3, 1}));
  // The other direction: written through the declaration, read back through the entry found by
  // name.
  state::CoinLevels::Coin_ = 500;
  EXPECT_EQ(state::get(*state::find("CoinLevels.Coin_")), state::Value{std::int32_t{500}});

  state::resetAll();
  for (const state::Entry& e : state::entries()) {
    EXPECT_EQ(state::get(e), e.initial) << e.name;
  }
  // True again, not false: the reset goes back to each entry's initial value and doesn't simply
  // clear the variables to zero.
  EXPECT_TRUE(state::EnemyMove2::facingRight);
  EXPECT_EQ(state::CoinLevels::Coin_, 0);
  EXPECT_TRUE(state::Balls::balls.isNone());
}

TEST_F(StateRegistry, SetRefusesAValueOfAnotherKind) {
  const state::Entry* flag = state::find("Team._3V1");
  ASSERT_NE(flag, nullptr);
  // The number 1 is not taken as true. A refused write returns false and leaves the variable as it
  // was, which the check after the next one confirms.
  EXPECT_FALSE(state::set(*flag, state::Value{std::int32_t{1}}));
  EXPECT_FALSE(state::set(*flag, state::Value{1.0f}));
  EXPECT_FALSE(state::Team::_3V1);
  EXPECT_TRUE(state::set(*flag, state::Value{true}));
  EXPECT_TRUE(state::Team::_3V1);
}

// Slot families: the game's class names are the template's instances.
static_assert(std::is_same_v<state::EnmeyMove, state::EnemyMove<1>>);
// The slot number runs one ahead of the suffix in the class name: EnemyMove1 is slot 2 and
// EnemyMove2 is slot 3, while the name without a number is slot 1. These checks are made at
// compile time, so a wrong alias stops the build before a test can run.
static_assert(std::is_same_v<state::EnemyMove1, state::EnemyMoveSlot<2>>);
static_assert(std::is_same_v<state::EnemyHealth1, state::EnemyHealthSlot<2>>);
static_assert(std::is_same_v<state::EneyPastolRotation2, state::PastolRotationSlot<3>>);
// Slot 0 is used for the names without "Enemy", such as PastolFire, PastolRotation and
// CollectTheBallsPlayer.
static_assert(std::is_same_v<state::PastolFire, state::PastolFireSlot<0>>);
static_assert(std::is_same_v<state::CollectTheBallsEnemy2, state::CollectTheBallsSlot<3>>);

TEST_F(StateRegistry, FindsFamilyMembersBySlot) {
  struct Case {
    const char* name;
    // An untyped address lets bool, int, float and reference variables stand in one list. Only the
    // address is compared; nothing is read through it.
    const void* var;
  };
  // Pairs a name as the registry spells it with the variable reached through the slot template, so
  // a registry entry tied to the wrong slot is caught even when its type and initial value are
  // right. The last rows are variables outside the slot families.
  const Case cases[] = {
      {"EnemyHealth1.HealthPlayer", &state::EnemyHealthSlot<2>::HealthPlayer},
      {"EnemyHealth.StopPlayer", &state::EnemyHealthSlot<1>::StopPlayer},
      {"EnmeyMove.facingRight", &state::EnemyMove<1>::facingRight},
      {"EnemyMove2.positiontme", &state::EnemyMove<3>::positiontme},
      {"EnemyPastolRotion1.Enemy", &state::PastolRotationSlot<2>::Enemy},
      {"PastolRotation.Enemy", &state::PastolRotationSlot<0>::Enemy},
      {"EnemyPastolFire2.AmmoPastol", &state::PastolFireSlot<3>::AmmoPastol},
      {"DamageAttackMeleeEnemy.DamagePlayer", &state::DamageAttackMeleeSlot<1>::DamagePlayer},
      {"CollectTheBallsPlayer.Balls", &state::CollectTheBallsSlot<0>::Balls},
      {"EnemyDash2.dashbutton", &state::EnemyDashSlot<3>::dashbutton},
      {"AK47Upgrade.DamageweaponUpgrade", &state::AK47Upgrade::DamageweaponUpgrade},
      {"Muzzle.MuzzlePlayer3", &state::Muzzle::MuzzlePlayer3},
      {"RespownWeapon.WeaponEnemy", &state::RespownWeapon::WeaponEnemy},
      {"CoinLevels.Pluslevel", &state::CoinLevels::Pluslevel},
      {"LEVELS.Pluslevel", &state::LEVELS::Pluslevel},
  };
  for (const Case& c : cases) {
    const state::Entry* e = state::find(c.name);
    // ASSERT, because the next two lines read through the pointer.
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->name, c.name);
    EXPECT_EQ(e->ptr, c.var) << c.name;
  }

  // Slot 2's health, not slot 1's or 3's.
  *static_cast<float*>(state::find("EnemyHealth1.HealthPlayer")->ptr) = 40.0f;
  // The value was written through the entry's raw pointer, which is only valid with the type its
  // kind stands for, here float. Slots 1 and 3 staying at 0 shows that the slots don't share
  // storage.
  EXPECT_EQ(state::EnemyHealth1::HealthPlayer, 40.0f);
  EXPECT_EQ(state::EnemyHealth::HealthPlayer, 0.0f);
  EXPECT_EQ(state::EnemyHealth2::HealthPlayer, 0.0f);

  // These two have the same field name and share a row in the table, yet setting one must not set
  // the other.
  EXPECT_NE(&state::CoinLevels::Pluslevel, &state::LEVELS::Pluslevel);
}

TEST_F(StateRegistry, FindRejectsNamesNotInTheTable) {
  // Each name is a near miss. The table gives positiontme to the second and third slots only, the
  // first slot's class is spelled EnmeyMove, and case counts. The first muzzle and the first
  // weapon carry no number, so a "1" there is wrong. A class without a field, an empty name and a
  // trailing space are refused too.
  for (const char* name :
       {"EnmeyMove.positiontme", "EnemyMove.facingRight", "enemyhealth1.healthplayer",
        "EnemyHealth3.HealthPlayer", "Team", "Team.", "", "Muzzle.MuzzlePlayer1",
        "RespownWeapon.WeaponEnemy1", "PastolRotation.Enemy "}) {
    // The quotes in the message make the empty name and the trailing space visible.
    EXPECT_EQ(state::find(name), nullptr) << '"' << name << '"';
  }
}

TEST_F(StateRegistry, DumpNamesReferencesThroughTheResolver) {
  state::EnemyPastolRotion1::Enemy = ObjectRef{7, 1};
  state::Muzzle::MuzzlePlayer2 = ObjectRef{5, 3};  // destroyed: the resolver knows no name
  state::Balls::balls = ComponentRef{ObjectRef{9, 2}, "Ball"};
  state::PlayerHealth::HealthPlayer = 0.1f;
  state::LEVELS::XP = 1234;
  state::EnemyMove1::facingRight = false;

  // Records each reference the resolver is asked about, so the number of questions can be checked
  // at the end.
  std::vector<ObjectRef> asked;
  auto nameOf = [&](ObjectRef ref) -> std::optional<std::string> {
    asked.push_back(ref);
    if (ref == ObjectRef{7, 1}) return "Player2";
    if (ref == ObjectRef{9, 2}) return "Ball";
    return std::nullopt;
  };
  // With these settings three references are non-empty: the object {7, 1}, the object {5, 3} and
  // the component on object {9, 2}. The remaining references were left empty by the fixture's
  // reset.
  const nlohmann::json out = state::dump(nameOf);

  ASSERT_TRUE(out.is_object());
  // One member for each entry, including references that have no name to show; those are written
  // as null and not left out.
  EXPECT_EQ(out.size(), state::entries().size());
  EXPECT_EQ(out.at("EnemyPastolRotion1.Enemy"), "Player2");
  EXPECT_EQ(out.at("Balls.balls"), "Ball");
  // A reference that is set but that the resolver can't name comes out as null, just like the
  // empty one checked on the next line.
  EXPECT_TRUE(out.at("Muzzle.MuzzlePlayer2").is_null());
  EXPECT_TRUE(out.at("Muzzle.MuzzlePlayer").is_null());  // none
  EXPECT_TRUE(out.at("SoundtrackManager.soundtrackManager").is_null());
  // Simply widening 0.1f to double gives about 0.10000000149, which is not equal to 0.1. The dump
  // has to write the shortest decimal that stands for the float, so that the file reads 0.1.
  EXPECT_EQ(out.at("PlayerHealth.HealthPlayer").get<double>(), 0.1);  // shortest form
  EXPECT_EQ(out.at("LEVELS.XP"), 1234);
  EXPECT_EQ(out.at("EnemyMove1.facingRight"), false);
  EXPECT_EQ(out.at("EnemyMove2.facingRight"), true);
  // The resolver is asked only about references that are set.
  EXPECT_EQ(asked.size(), 3u);

  // A missing resolver names nothing.
  EXPECT_TRUE(state::dump(nullptr).at("EnemyPastolRotion1.Enemy").is_null());
}

// ---- Stored keys

// The stored-key table as the game lists it; "Coin" with the shop's 0.
struct KeyRow {
  // The text under which the value is stored, which can differ from the C++ constant:
  // "DamageAK-47" belongs to DamageAK_47.
  const char* name;
  PrefValue absent;  // its alternative is the key's type
};
// The literal decides the type: 0 is an int key, 0.0f a float key and std::string() a text key, so
// dropping the "f" changes what the test demands. Most values are zero or empty, but some keys
// start elsewhere, such as DamageHard at 1, the two volumes at 1.0f and VersusRounds at 3.
const KeyRow kKeyTable[] = {
    {"AttackMeleeUpgradeUp", 0.0f},
    {"Coin", 0},
    {"CoinAmount", 0},
    {"CollectTheBalls", 0},
    {"CollectTheBallsbutton", 0},
    {"Damage357", 0.0f},
    {"DamageAK-47", 0.0f},
    {"DamageDash", 0.0f},
    {"DamageFlameGun", 0.0f},
    {"DamageHard", 1},
    {"DamageMP5", 0.0f},
    {"DamageMinigun", 0.0f},
    {"DamagePastoGold", 0.0f},
    {"DamagePastol", 0.0f},
    {"DamageRPG-47", 0.0f},
    {"DamageSMG", 0.0f},
    {"DamageShotgun", 0.0f},
    {"DamageSniper", 0.0f},
    {"DamageUp", 0.0f},
    {"DamageUp2", 0.0f},
    {"DamageUp3", 0.0f},
    {"DamageUzi", 0.0f},
    {"FasterWeaponsbutton", 0},
    {"Hardbutton", 0},
    {"HealthUp", 0.0f},
    {"Healthads", 0},
    {"Lanugue", 0},
    {"LanugueStart", 0},
    {"Level357", 0},
    {"LevelAK-47", 0},
    {"LevelAttackMeleeUpgrade", 0},
    {"LevelDash", 0},
    {"LevelFlameGun", 0},
    {"LevelHealth", 0},
    {"LevelMP5", 0},
    {"LevelMinigun", 0},
    {"LevelPastol", 0},
    {"LevelPastolGold", 0},
    {"LevelRPG-47", 0},
    {"LevelSMG", 0},
    {"LevelShotgun", 0},
    {"LevelSniper", 0},
    {"LevelUzi", 0},
    {"Levels", 0},
    {"MUTED", 0},
    {"MaxHealthUp", 0.0f},
    {"MaxHealthUp2", 0.0f},
    {"MaxHealthUp3", 0.0f},
    {"MaxXP", 0.0f},
    {"NumperRespown", 0},
    {"OneShot", 0},
    {"OneShotbutton", 0},
    {"PowerSuperAttckUP", 0.0f},
    {"Praice357", 0.0f},
    {"PraiceAK-47", 0.0f},
    {"PraiceAttackMeleeUpgrade", 0.0f},
    {"PraiceDash", 0.0f},
    {"PraiceFlameGun", 0.0f},
    {"PraiceHealth", 0.0f},
    {"PraiceMP5", 0.0f},
    {"PraiceMinigun", 0.0f},
    {"PraicePastol", 0.0f},
    {"PraicePastolGold", 0.0f},
    {"PraiceRPG-47", 0.0f},
    {"PraiceSMG", 0.0f},
    {"PraiceShotgun", 0.0f},
    {"PraiceSniper", 0.0f},
    {"PraiceUzi", 0.0f},
    {"RPG47", 0},
    {"RPG47button", 0},
    {"RestoringHealthbutton", 0},
    {"StopRate", 0},
    {"TeamWeapons", 0},
    {"Teambutton", 0},
    {"TimeFasterWeapons", 0},
    {"TimeRate", 0},
    {"TimeRestoringHealth", 0},
    {"VS", 0},
    {"VSbutton", 0},
    {"XP", 0},
    {"buttonfalses", 0},
    {"lastDaliyOpen", std::string()},
    {"lastDaliyOpen2", std::string()},
    {"lastDaliyOpen3", std::string()},
    {"lastDaliyOpen4", std::string()},
    {"lastDaliyOpen5", std::string()},
    {"startGame", 0},
    // The window's own settings.
    {"KeyboardLeft", std::string()},
    {"KeyboardRight", std::string()},
    {"KeyboardJump", std::string()},
    {"KeyboardDash", std::string()},
    {"KeyboardAttckHand", std::string()},
    {"KeyboardPause", std::string()},
    {"ControllerLeft", std::string()},
    {"ControllerRight", std::string()},
    {"ControllerJump", std::string()},
    {"ControllerDash", std::string()},
    {"ControllerAttckHand", std::string()},
    {"ControllerPause", std::string()},
    {"MusicVolume", 1.0f},
    {"EffectsVolume", 1.0f},
    {"Fullscreen", 0},
    {"WindowWidth", 1280},
    {"WindowHeight", 720},
    {"ColourBlindPalette", 0},
    {"ReduceShakeAndFlashes", 0},
    {"TextSize", 100},
    {"OneThumbControls", 0},
    {"VersusEmptyPlaces", std::string()},
    {"VersusTeams", std::string()},
    {"VersusRounds", 3},
    {"VersusArena", 0},
    {"VersusModes", std::string()},
    {"VersusLastHost", std::string()},
};

// The table, with the versus devices' bindings: a list of codes for each
// action of each device, "" for its defaults.
std::vector<std::pair<std::string, PrefValue>> everyKey() {
  std::vector<std::pair<std::string, PrefValue>> all;
  for (const KeyRow& row : kKeyTable) all.emplace_back(row.name, row.absent);
  // Three devices with six actions each give 18 more keys, from "VersusLeftLeft" to
  // "VersusControllerPause". In the first of these, one "Left" is the device and the other the
  // action.
  for (const char* device : {"Left", "Right", "Controller"})
    for (const char* action : {"Left", "Right", "Jump", "Dash", "AttckHand", "Pause"})
      all.emplace_back(std::string("Versus") + device + action, std::string());
  return all;
}

TEST(KeysRegistry, ListsExactlyTheTableWithTypesAndAbsentValues) {
  std::map<std::string, PrefValue> want;
  for (const auto& [name, absent] : everyKey()) {
    EXPECT_TRUE(want.emplace(name, absent).second) << name << " typed twice";
  }
  std::map<std::string, PrefValue> got;
  // The names are also kept in the order the registry lists them, because the map sorts its
  // content and would hide a list that is out of order.
  std::vector<std::string> order;
  for (const keys::KeyInfo& k : keys::allKeys()) {
    order.emplace_back(k.name);
    // The declared type is stored beside the absent value, and the two must agree, or a generic
    // read of a missing key would return another type than the key claims.
    EXPECT_EQ(k.type, keys::typeOf(keys::absentValue(k))) << k.name;
    EXPECT_TRUE(got.emplace(k.name, keys::absentValue(k)).second) << k.name << " listed twice";
  }
  EXPECT_EQ(got, want);
  // is_sorted accepts equal neighbours; a key listed twice is caught by the emplace above.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(KeysRegistry, FreshStoreReadsEveryKeyAsItsAbsentValue) {
  auto prefs = makeMemoryPrefs();
  for (const auto& [name, absent] : everyKey()) {
    const keys::KeyInfo* k = keys::findKey(name);
    ASSERT_NE(k, nullptr) << name;
    // Compares whole variants, so a float key that reads as an int 0 fails although the number is
    // the same.
    EXPECT_EQ(keys::readAny(*prefs, *k), absent) << name;
  }
  EXPECT_EQ(keys::read(*prefs, keys::DamageHard), 1);  // normal difficulty, never 0
  EXPECT_EQ(keys::read(*prefs, keys::Coin), 0);
  // Coin and CoinForLevels read the same stored text key but fall back to different values when it
  // is absent. That is why the table has one "Coin" row, with the 0.
  EXPECT_EQ(keys::read(*prefs, keys::CoinForLevels), 83'886'080);
  EXPECT_EQ(keys::read(*prefs, keys::HealthUp), 0.0f);
  EXPECT_EQ(keys::read(*prefs, keys::lastDaliyOpen3), "");
  // Reading an absent key stores nothing.
  EXPECT_TRUE(prefs->all().empty());
  // The store must not count as changed either, since nothing was written to it.
  EXPECT_FALSE(prefs->dirty());
}

TEST(KeysRegistry, TypedWritesUseTheRealKeyText) {
  auto prefs = makeMemoryPrefs();
  // The constant has an underscore because a C++ name can't contain a hyphen. The plain getFloat
  // and getInt calls below use the hyphenated text, which proves where the value went.
  keys::write(*prefs, keys::DamageAK_47, 2.5f);
  keys::write(*prefs, keys::LevelRPG_47, 3);
  keys::write(*prefs, keys::HealthUp, 2);  // an int literal still stores a float
  keys::write(*prefs, keys::lastDaliyOpen5, std::string("638000000000000000"));
  keys::write(*prefs, keys::DamageHard, 0);

  EXPECT_EQ(prefs->getFloat("DamageAK-47"), 2.5f);
  EXPECT_EQ(prefs->getInt("LevelRPG-47"), 3);
  // Looks at the stored variant itself, so an int 2 under this key would fail; it must be the
  // float 2.0.
  EXPECT_EQ(prefs->all().at("HealthUp"), PrefValue{2.0f});
  EXPECT_EQ(prefs->getString("lastDaliyOpen5"), "638000000000000000");
  // A stored 0 is read as 0, not as the absent 1.
  EXPECT_EQ(keys::read(*prefs, keys::DamageHard), 0);
}

TEST(KeysRegistry, BothCoinReadersSeeTheStoredPurse) {
  auto prefs = makeMemoryPrefs();
  keys::write(*prefs, keys::CoinForLevels, 150);
  EXPECT_EQ(keys::read(*prefs, keys::Coin), 150);
  EXPECT_EQ(keys::read(*prefs, keys::CoinForLevels), 150);
  // One stored entry shows that both constants share a single key, so coins written through one
  // are what the other reads.
  EXPECT_EQ(prefs->all().size(), 1u);
}

TEST(KeysRegistry, FindKeyIsExact) {
  const keys::KeyInfo* ak = keys::findKey("DamageAK-47");
  ASSERT_NE(ak, nullptr);
  EXPECT_EQ(ak->type, keys::KeyType::Float);
  EXPECT_EQ(ak->name, keys::DamageAK_47.name);
  // The first name is the C++ spelling, not the stored one. The others differ by case, a trailing
  // space or a missing hyphen, are empty, or go past lastDaliyOpen5, the highest numbered key of
  // that group.
  for (const char* name :
       {"DamageAK_47", "damagehard", "DAMAGEHARD", "Coin ", "", "lastDaliyOpen6", "LevelRPG47"}) {
    EXPECT_EQ(keys::findKey(name), nullptr) << '"' << name << '"';
  }
}

TEST(KeysRegistry, WriteAnyRefusesAValueOfAnotherType) {
  auto prefs = makeMemoryPrefs();
  const keys::KeyInfo& hard = *keys::findKey("DamageHard");
  // DamageHard is an int key. Neither the float 1.5 nor the text "2" is converted, and the has()
  // check below shows that a refused write leaves no entry behind.
  EXPECT_FALSE(keys::writeAny(*prefs, hard, PrefValue{1.5f}));
  EXPECT_FALSE(keys::writeAny(*prefs, hard, PrefValue{std::string("2")}));
  EXPECT_FALSE(prefs->has("DamageHard"));
  EXPECT_TRUE(keys::writeAny(*prefs, hard, PrefValue{2}));
  EXPECT_EQ(keys::read(*prefs, keys::DamageHard), 2);

  const keys::KeyInfo& day = *keys::findKey("lastDaliyOpen");
  // Only the type is checked, not the content: "x" is accepted under a key for which another test
  // stores a string of digits. Code that reads such a key can't assume that the text is a number.
  EXPECT_TRUE(keys::writeAny(*prefs, day, PrefValue{std::string("x")}));
  EXPECT_EQ(keys::readAny(*prefs, day), PrefValue{std::string("x")});
}

}  // namespace
}  // namespace brawl
