// Opponent choice of the computer fighters: by match mode, the nearest living
// candidate of the other side; exact ties and dead candidates keep or pass the
// choice as the rules say.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "enemy/opponent.h"
#include "enemy_rig.h"

namespace brawl::enemy_test {
namespace {

// BothFlags sets the two mode flags together, a state whose outcome the cases expect to match
// ThreeVsOne.
enum class Mode { FreeForAll, Team, ThreeVsOne, BothFlags };

constexpr int kKeep = -1;  // the previous opponent stays

// Candidate i of an enemy slot: the player, then the two other enemies in slot order.
static_assert(enemy::kCandidates<1> == std::array{0, 2, 3});
static_assert(enemy::kCandidates<2> == std::array{0, 1, 3});
static_assert(enemy::kCandidates<3> == std::array{0, 1, 2});

// One row of a table: the whole situation before the choice and the candidate it must give. Index
// i means the same candidate in x, alive and expected, whichever slot is choosing.
struct Case {
  const char* what;
  Mode mode;
  // Candidate i sits at (x[i], 0), seen from the origin; a negative x gives the
  // same distance as its positive twin, exactly.
  std::array<float, 3> x;
  std::array<bool, 3> alive;
  int expected;  // candidate index chosen, or kKeep
};

// Both flags are written on every call, so nothing is left over from the previous case. FreeForAll
// has no flag of its own: it is the state with both false.
void setMode(Mode m) {
  state::Team::_3V1 = m == Mode::ThreeVsOne || m == Mode::BothFlags;
  state::Team::_Team = m == Mode::Team || m == Mode::BothFlags;
}

template <class T>
struct OpponentChoice : ::testing::Test {
  // The slot is a compile-time value because kCandidates and chooseOpponent take it as a template
  // argument.
  static constexpr int kSlot = T::value;
  Rig rig;
  // In candidate order, so target[i] belongs to fighter kCandidates<kSlot>[i].
  std::vector<ObjectRef> target;
  // Refers to an object outside target, so a kept choice cannot be mistaken for a newly chosen
  // candidate.
  ObjectRef previous;
  // A distance is not negative, so an entry still at -1 shows that it was not measured.
  std::vector<float> Dis{-1.0f, -1.0f, -1.0f};

  OpponentChoice() {
    for (int i = 0; i < 3; ++i)
      target.push_back(rig.point("Candidate" + std::to_string(i), {}).ref());
    previous = rig.point("Previous", {0.0f, 50.0f}).ref();
  }

  // Sets up mode, positions and health from the case, runs the choice from the origin and returns
  // the opponent it left. Dis is not reset here, so a test that looks at it has to do that itself.
  ObjectRef choose(const Case& c) {
    setMode(c.mode);
    const auto fighters = enemy::kCandidates<kSlot>;
    for (int i = 0; i < 3; ++i) {
      // A test may have destroyed a candidate. Its position is then skipped, but the health of its
      // fighter is still written, so the missing object is the only difference.
      if (GameObject* o = rig.w.get(target[i])) o->setPosition({c.x[i], 0.0f});
      // Health goes by fighter number, not candidate index: for slot 2, candidate 2 is fighter 3.
      healthOf(fighters[i]) = c.alive[i] ? 50.0f : 0.0f;
    }
    // The enemy doing the choosing is alive; it is not among its own candidates.
    healthOf(kSlot) = 50.0f;
    // The choice works on a copy, so previous stays intact for the comparison in expectChoice.
    ObjectRef enemy = previous;
    enemy::chooseOpponent<kSlot>(rig.w, {0.0f, 0.0f}, target, Dis, enemy);
    return enemy;
  }

  // kKeep is tested before target is indexed, since -1 is no valid index.
  void expectChoice(const Case& c) {
    const ObjectRef got = choose(c);
    const ObjectRef want = c.expected == kKeep ? previous : target[c.expected];
    EXPECT_EQ(got, want) << "slot " << kSlot << ": " << c.what;
  }
};
TYPED_TEST_SUITE(OpponentChoice, EnemySlots);

// The choice falls back past dead candidates and then applies the tie rule to those left. With
// distances 2, 5, 5 and the nearest dead, the two living ones tie at 5 and the previous opponent
// stays.
TYPED_TEST(OpponentChoice, FreeForAllTakesTheNearestLivingAndKeepsOnTies) {
  const Case cases[] = {
      {"player nearest and living, an enemy only slightly farther",
       Mode::FreeForAll,
       {3.0f, 3.01f, 8.0f},
       {true, true, true},
       0},
      {"an enemy nearest and living", Mode::FreeForAll, {6.0f, 9.0f, 2.0f}, {true, true, true}, 2},
      {"player nearest but dead, the two enemies equally far and living",
       Mode::FreeForAll,
       {2.0f, 5.0f, -5.0f},
       {false, true, true},
       kKeep},
      {"nearest and second nearest dead, the farthest living",
       Mode::FreeForAll,
       {2.0f, 4.0f, 9.0f},
       {false, false, true},
       2},
      {"nearest dead, the nearer of the other two living",
       Mode::FreeForAll,
       {2.0f, 4.0f, 9.0f},
       {false, true, true},
       1},
      {"nearest dead, the others dead or living farther",
       Mode::FreeForAll,
       {9.0f, 2.0f, 4.0f},
       {true, false, false},
       0},
      {"all three dead", Mode::FreeForAll, {2.0f, 4.0f, 9.0f}, {false, false, false}, kKeep},
      {"two share the smallest distance",
       Mode::FreeForAll,
       {4.0f, -4.0f, 9.0f},
       {true, true, true},
       kKeep},
      {"all three equally far", Mode::FreeForAll, {4.0f, -4.0f, 4.0f}, {true, true, true}, kKeep},
  };
  for (const Case& c : cases) this->expectChoice(c);
}

// The distances to the enemies have no say here: the player is taken at 9 although they stand at 2
// and 3, and a dead player leaves the choice alone even with both enemies living.
TYPED_TEST(OpponentChoice, ThreeAgainstOneOnlyEverTakesThePlayer) {
  const Case cases[] = {
      {"player living though farther than both enemies",
       Mode::ThreeVsOne,
       {9.0f, 2.0f, 3.0f},
       {true, true, true},
       0},
      {"player dead: the choice stays",
       Mode::ThreeVsOne,
       {1.0f, 2.0f, 3.0f},
       {false, true, true},
       kKeep},
      {"both mode flags: three-against-one rules",
       Mode::BothFlags,
       {9.0f, 2.0f, 3.0f},
       {true, true, true},
       0},
      {"both mode flags, player dead",
       Mode::BothFlags,
       {9.0f, 2.0f, 3.0f},
       {false, true, true},
       kKeep},
  };
  for (const Case& c : cases) this->expectChoice(c);
}

TYPED_TEST(OpponentChoice, OnlyTheDistancesTheModeNeedsAreMeasured) {
  // The candidates stand at 3, 4 and 5, so a filled entry also shows which candidate it was
  // measured for.
  this->choose({"", Mode::ThreeVsOne, {3.0f, 4.0f, 5.0f}, {true, true, true}, 0});
  EXPECT_EQ(this->Dis, (std::vector<float>{3.0f, -1.0f, -1.0f}));

  // Clears the 3 left by the first call, which would otherwise fail slot 1's check that the player
  // was not measured.
  this->Dis = {-1.0f, -1.0f, -1.0f};
  this->choose({"", Mode::Team, {3.0f, 4.0f, 5.0f}, {true, true, true}, 0});
  // Slot 1 measures candidates 1 and 2, which are slots 2 and 3. The other two slots measure
  // candidates 0 and 1, the player and slot 1, and leave their partner at index 2.
  if (TestFixture::kSlot == 1)
    EXPECT_EQ(this->Dis, (std::vector<float>{-1.0f, 4.0f, 5.0f}));
  else
    EXPECT_EQ(this->Dis, (std::vector<float>{3.0f, 4.0f, -1.0f}));

  // No reset is needed before this call, as free-for-all must end with all three entries filled.
  this->choose({"", Mode::FreeForAll, {3.0f, 4.0f, 5.0f}, {true, true, true}, 0});
  EXPECT_EQ(this->Dis, (std::vector<float>{3.0f, 4.0f, 5.0f}));
}

TYPED_TEST(OpponentChoice, AMissingCandidateLeavesTheChoiceAlone) {
  // Removed at once, so the reference in target[2] no longer leads to an object when choose looks
  // it up.
  this->rig.w.destroyNow(*this->rig.w.get(this->target[2]));
  // Candidate 0 is living and nearest at 1, yet it is not taken: free-for-all needs all three
  // candidates to be present.
  this->expectChoice({"free-for-all with a candidate gone",
                      Mode::FreeForAll,
                      {1.0f, 2.0f, 3.0f},
                      {true, true, true},
                      kKeep});
  // Three-against-one looks at the player only.
  this->expectChoice({"three-against-one with an enemy candidate gone",
                      Mode::ThreeVsOne,
                      {1.0f, 2.0f, 3.0f},
                      {true, true, true},
                      0});
}

// Team mode: the player and enemy slot 1 against slots 2 and 3.
using OpponentChoiceTeam = OpponentChoice<SlotC<1>>;

// The player is living and nearest at 1 in each case, so any leak across the sides would show up
// as candidate 0.
TEST_F(OpponentChoiceTeam, SlotOneNeverConsidersThePlayer) {
  const Case cases[] = {
      {"the player nearest", Mode::Team, {1.0f, 5.0f, 7.0f}, {true, true, true}, 1},
      {"the farther enemy when the nearer is dead",
       Mode::Team,
       {1.0f, 3.0f, 6.0f},
       {true, false, true},
       2},
      {"both enemies dead, the player living",
       Mode::Team,
       {1.0f, 3.0f, 6.0f},
       {true, false, false},
       kKeep},
      {"the two enemies equally far", Mode::Team, {1.0f, 5.0f, -5.0f}, {true, true, true}, kKeep},
  };
  for (const Case& c : cases) expectChoice(c);
}

// The alias gives this suite its own name, because OpponentChoice is already registered with the
// full list of slots.
template <class T>
using OpponentChoiceTeamOther = OpponentChoice<T>;
using OtherSide = ::testing::Types<SlotC<2>, SlotC<3>>;
TYPED_TEST_SUITE(OpponentChoiceTeamOther, OtherSide);

// Candidate 2 is the partner for both slots: fighter 3 for slot 2, fighter 2 for slot 3. It is
// living and nearest at 1 in each case, so choosing by distance alone would give 2.
TYPED_TEST(OpponentChoiceTeamOther, SlotsTwoAndThreeNeverConsiderEachOther) {
  const Case cases[] = {
      {"the other enemy nearest", Mode::Team, {5.0f, 7.0f, 1.0f}, {true, true, true}, 0},
      {"slot 1 nearer than the player", Mode::Team, {7.0f, 5.0f, 1.0f}, {true, true, true}, 1},
      {"the player when slot 1 is nearer but dead",
       Mode::Team,
       {6.0f, 3.0f, 1.0f},
       {true, false, true},
       0},
      {"player and slot 1 dead", Mode::Team, {6.0f, 3.0f, 1.0f}, {false, false, true}, kKeep},
      {"player and slot 1 equally far", Mode::Team, {5.0f, -5.0f, 1.0f}, {true, true, true}, kKeep},
  };
  for (const Case& c : cases) this->expectChoice(c);
}

// Who counts as an opponent for standing down, by mode.
TYPED_TEST(OpponentChoice, AllOpponentsDeadFollowsTheSidesOfTheMode) {
  constexpr int slot = TestFixture::kSlot;
  const auto others = enemy::kCandidates<slot>;
  // Takes a fighter number, not a candidate index, and leaves at most that one opponent or partner
  // living. The slot's own health is not touched.
  auto only = [&](int living) {
    for (int f : others) healthOf(f) = f == living ? 10.0f : 0.0f;
  };

  setMode(Mode::ThreeVsOne);
  // others[1] is fighter 2 for slot 1 and fighter 1 for slots 2 and 3, so it is a partner for
  // whichever slot asks.
  only(others[1]);
  EXPECT_TRUE(enemy::allOpponentsDead<slot>()) << "partners do not count against the player";
  only(0);
  EXPECT_FALSE(enemy::allOpponentsDead<slot>());

  setMode(Mode::Team);
  only(0);
  EXPECT_EQ(enemy::allOpponentsDead<slot>(), slot == 1) << "the player is slot 1's partner";
  // others[2] is fighter 3 for slots 1 and 2 and fighter 2 for slot 3: an opponent for slot 1, a
  // partner for the other two.
  only(others[2]);
  EXPECT_EQ(enemy::allOpponentsDead<slot>(), slot != 1) << "slots 2 and 3 are partners";

  setMode(Mode::FreeForAll);
  for (int f : others) {
    only(f);
    EXPECT_FALSE(enemy::allOpponentsDead<slot>()) << "fighter " << f << " living";
  }
  // No fighter has the number -1, so this kills all three.
  only(-1);
  EXPECT_TRUE(enemy::allOpponentsDead<slot>());
}

}  // namespace
}  // namespace brawl::enemy_test
