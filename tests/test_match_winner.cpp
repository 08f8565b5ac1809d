// The end of a match: who wins and who loses in each mode, the win panel, the
// flags raised again every frame while the outcome holds, and the win animation.
#include <gtest/gtest.h>

#include <array>

#include "flow/winner.h"
#include "match_rig.h"

namespace brawl::matchtest {
namespace {

using matchtest::PrintTo;  // table rows print as their name

// A single Winner component judges the match from shared state: tests write the mode, healths and
// ball counts, step one frame, then read the panel and the outcome flags. The constructor resets
// that state, plants stale win flags and runs the first frame, in which the component's start
// hides the panel and clears them. Anything a test sets must therefore come after construction.
// The destructor resets the state again for the next test. The outcome table covers the decisions,
// later tests cover flags that are cleared and raised again, and the last one drives the win
// banner without this rig.
struct WinnerRig {
  World w;
  GameObject* panel = nullptr;
  Winner* winner = nullptr;

  WinnerRig() {
    registerAllComponents();
    state::resetAll();
    // A health of 0 counts as dead, so all four start full to keep the rig's own first frame from
    // deciding a match.
    for (int s = 0; s < kFighters; ++s) health(s) = kFullHealth;
    // Left over from a last match: the start clears them.
    state::Winner::WinXpCoin = true;
    state::Winner::StopWin = true;
    panel = &w.create("WinPanel");
    panel->addWidget({.kind = WidgetKind::Panel});
    GameObject& gm = w.create("GameManager");
    winner = &gm.add<Winner>();
    winner->panel = panel->ref();
    // The panel reference has to be in place before this frame, because the start hides the panel
    // through it.
    w.frame(kDt);
  }
  ~WinnerRig() { state::resetAll(); }
  void frame() { w.frame(kDt); }
};

// Ball endings are kept apart from ordinary ones because they raise two more flags, StopWin and
// StopRunToBalllllllls::Win, on top of the usual win or loss flags.
enum class Outcome { None, Win, Loss, BallWin, BallLoss };

// One row of the outcome table. Both arrays are indexed by slot: 0 is the player and 1 to 3 are
// the others, with slot 1 the player's partner in team mode.
struct Case {
  // It becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest requires.
  const char* name;
  Mode mode;
  // Switches the match from health to ball counts; the array that is not in use is then ignored.
  bool balls;
  std::array<float, 4> health;
  std::array<int, 4> ballCount;
  Outcome expected;
};

constexpr std::array<float, 4> kAlive{50, 50, 50, 50};
constexpr std::array<int, 4> kNoBalls{0, 0, 0, 0};

class WinnerOutcome : public ::testing::TestWithParam<Case> {};

// One frame is all the component gets, so a decision that needed a second frame would fail. The
// rig is new for each row, which keeps flags raised by one outcome out of the next.
TEST_P(WinnerOutcome, DecidesTheMatch) {
  const Case& c = GetParam();
  WinnerRig rig;
  // These three checks cover the start: the rig raised both flags before its first frame, so
  // finding them down shows that they were cleared, not merely never set.
  EXPECT_FALSE(rig.panel->activeSelf()) << "the panel is hidden at start";
  EXPECT_FALSE(state::Winner::WinXpCoin);
  EXPECT_FALSE(state::Winner::StopWin);

  setMode(c.mode);
  state::CollectTheBalls::GoToBall = c.balls;
  for (int s = 0; s < kFighters; ++s) health(s) = c.health[s];
  // Ball counts live in four separate classes, not behind a slot index as health does, so the slot
  // order is spelled out here.
  state::CollectTheBallsPlayer::Balls = c.ballCount[0];
  state::CollectTheBallsEnemy::Balls = c.ballCount[1];
  state::CollectTheBallsEnemy1::Balls = c.ballCount[2];
  state::CollectTheBallsEnemy2::Balls = c.ballCount[3];
  rig.frame();

  // The expected outcome is split into three yes-or-no facts, so that each flag below is checked
  // in both directions: a loss must also leave the panel hidden and the win flags down, and an
  // undecided match must leave all of them down.
  const bool win = c.expected == Outcome::Win || c.expected == Outcome::BallWin;
  const bool loss = c.expected == Outcome::Loss || c.expected == Outcome::BallLoss;
  const bool ballEnd = c.expected == Outcome::BallWin || c.expected == Outcome::BallLoss;
  EXPECT_EQ(rig.panel->activeSelf(), win);
  EXPECT_EQ(state::Winner::WinXpCoin, win);
  EXPECT_EQ(state::LEVELS::Pluslevel, win);
  EXPECT_EQ(state::CoinLevels::Pluslevel, win);
  EXPECT_EQ(state::Pasue::Lossit, loss);
  EXPECT_EQ(state::Winner::StopWin, ballEnd);
  EXPECT_EQ(state::StopRunToBalllllllls::Win, ballEnd);
}

constexpr float kDead = 0.0f;  // exactly 0 is dead

// Health at or below 0 is dead, so -3 counts and 0.01 does not. Alone, the player wins with {5, 0,
// -3, 0} but loses if all four die together. In a team, slots 0 and 1 stand against 2 and 3: {0,
// 5, 0, 0} is a win through the partner, and all four dead is a loss. With three-versus-one also
// set, slot 1 is an enemy again, so {5, 50, 0, 0} stays open. Three balls end a ball match, and a
// tie goes to the player's side: {0, 3, 0, 4} is a win.
INSTANTIATE_TEST_SUITE_P(Modes, WinnerOutcome,
                         ::testing::Values(Case{"ffa_undecided", Mode::FreeForAll, false, kAlive,
                                                kNoBalls, Outcome::None},
                                           Case{"ffa_last_enemy_killed",
                                                Mode::FreeForAll,
                                                false,
                                                {5, kDead, -3, kDead},
                                                kNoBalls,
                                                Outcome::Win},
                                           Case{"ffa_one_enemy_left",
                                                Mode::FreeForAll,
                                                false,
                                                {5, kDead, 0.01f, kDead},
                                                kNoBalls,
                                                Outcome::None},
                                           Case{"ffa_player_and_last_enemy_same_frame",
                                                Mode::FreeForAll,
                                                false,
                                                {kDead, kDead, kDead, kDead},
                                                kNoBalls,
                                                Outcome::Loss},
                                           Case{"ffa_player_dead",
                                                Mode::FreeForAll,
                                                false,
                                                {kDead, 50, 50, 50},
                                                kNoBalls,
                                                Outcome::Loss},
                                           Case{"3v1_all_enemies_dead",
                                                Mode::ThreeVsOne,
                                                false,
                                                {5, kDead, kDead, kDead},
                                                kNoBalls,
                                                Outcome::Win},
                                           Case{"3v1_with_team_flag_slot1_is_an_enemy",
                                                Mode::TeamAnd3v1,
                                                false,
                                                {5, 50, kDead, kDead},
                                                kNoBalls,
                                                Outcome::None},
                                           Case{"team_partner_wins_for_dead_player",
                                                Mode::Team,
                                                false,
                                                {kDead, 5, kDead, kDead},
                                                kNoBalls,
                                                Outcome::Win},
                                           Case{"team_player_and_partner_dead",
                                                Mode::Team,
                                                false,
                                                {kDead, kDead, 50, kDead},
                                                kNoBalls,
                                                Outcome::Loss},
                                           Case{"team_player_dead_partner_fights_on",
                                                Mode::Team,
                                                false,
                                                {kDead, 5, 50, 50},
                                                kNoBalls,
                                                Outcome::None},
                                           Case{"team_all_four_dead",
                                                Mode::Team,
                                                false,
                                                {kDead, kDead, kDead, kDead},
                                                kNoBalls,
                                                Outcome::Loss},
                                           Case{"balls_team_partner_reaches_three",
                                                Mode::Team,
                                                true,
                                                kAlive,
                                                {0, 3, 0, 0},
                                                Outcome::BallWin},
                                           Case{"balls_team_slot3_reaches_three",
                                                Mode::Team,
                                                true,
                                                kAlive,
                                                {2, 0, 0, 3},
                                                Outcome::BallLoss},
                                           Case{"balls_team_both_sides_at_once",
                                                Mode::Team,
                                                true,
                                                kAlive,
                                                {0, 3, 0, 4},
                                                Outcome::BallWin},
                                           Case{"balls_ffa_player_and_slot2_at_once",
                                                Mode::FreeForAll,
                                                true,
                                                kAlive,
                                                {3, 0, 3, 0},
                                                Outcome::BallWin},
                                           Case{"balls_ffa_slot1_reaches_three",
                                                Mode::FreeForAll,
                                                true,
                                                kAlive,
                                                {0, 3, 0, 0},
                                                Outcome::BallLoss},
                                           Case{"balls_ignore_health",
                                                Mode::FreeForAll,
                                                true,
                                                {kDead, kDead, kDead, kDead},
                                                {2, 2, 2, 2},
                                                Outcome::None}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Winner, RaisesTheWinAgainEveryFrameWhileItHolds) {
  WinnerRig rig;
  // The loop starts at 1, so the player stays at full health and the three enemies die.
  for (int s = 1; s < kFighters; ++s) health(s) = kDead;
  rig.frame();
  ASSERT_TRUE(state::CoinLevels::Pluslevel);
  // The healths are left alone between rounds. The win therefore has to be worked out afresh from
  // them each frame, not reported once when the last enemy falls.
  for (int i = 0; i < 3; ++i) {
    // Each reader clears its flag; the next frame raises it again.
    state::LEVELS::Pluslevel = false;
    state::CoinLevels::Pluslevel = false;
    rig.frame();
    EXPECT_TRUE(state::LEVELS::Pluslevel);
    EXPECT_TRUE(state::CoinLevels::Pluslevel);
  }
}

TEST(Winner, RaisesTheLossAgainEveryFrameWhileItHolds) {
  WinnerRig rig;
  // With the mode left as reset there is no partner, so the player's death alone is a loss.
  health(0) = kDead;
  rig.frame();
  ASSERT_TRUE(state::Pasue::Lossit);
  state::Pasue::Lossit = false;
  rig.frame();
  EXPECT_TRUE(state::Pasue::Lossit);
}

// A raised LEVELS::Pluslevel means a win has not been collected yet, and until it is cleared the
// component must not report a loss on top of it.
TEST(Winner, NoLossWhileAPayoutIsPending) {
  for (Mode mode : {Mode::FreeForAll, Mode::Team}) {
    SCOPED_TRACE(modeName(mode));
    // A new rig for each mode: the previous one's destructor has reset the flags and the mode by
    // then.
    WinnerRig rig;
    setMode(mode);
    // All four dead is a loss in both modes, so the pending flag is the only thing that can hold
    // the loss back.
    for (int s = 0; s < kFighters; ++s) health(s) = kDead;
    state::LEVELS::Pluslevel = true;
    rig.frame();
    EXPECT_FALSE(state::Pasue::Lossit);
    state::LEVELS::Pluslevel = false;  // paid out
    // Nothing but the flag has changed since the last frame, so the loss was held back, not
    // dropped.
    rig.frame();
    EXPECT_TRUE(state::Pasue::Lossit);
  }
}

// The win flag is set by hand here, with no Winner component in the world, so only the banner's
// own reaction is measured.
TEST(AnimationWinner, PlaysOncePerScene) {
  registerAllComponents();
  // No rig is used, so the test has to reset the shared state itself, both here and at its end.
  state::resetAll();
  World w;
  GameObject& o = w.create("WinBanner");
  o.addAnimator();
  o.addAudio();
  auto& aw = o.add<AnimationWinner>();
  aw.Sound = {"win"};
  // A frame with the flag down comes first, to show that the banner does not play just because the
  // scene started.
  w.frame(kDt);
  EXPECT_EQ(o.animator()->triggerCount("win"), 0);

  // The first pass plays the animation and clears the flag. The next two find it raised again and
  // must leave it alone, which is why it is still true after the loop.
  for (int i = 0; i < 3; ++i) {
    state::CoinLevels::Pluslevel = true;  // raised again by every winning frame
    w.frame(kDt);
  }
  EXPECT_EQ(o.animator()->triggerCount("win"), 1);
  int wins = 0;
  // Each comparison adds 1 for a clip named "win" and 0 for any other, so the sum counts how often
  // the sound played.
  for (auto& e : w.audio().played) wins += e.clip == "win";
  EXPECT_EQ(wins, 1);
  EXPECT_TRUE(aw.played());
  EXPECT_TRUE(state::CoinLevels::Pluslevel) << "cleared once, then left to the wallet";
  state::resetAll();
}

}  // namespace
}  // namespace brawl::matchtest
