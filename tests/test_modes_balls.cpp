// The collect-the-balls mode on the small four-fighter rig: a ball counts
// once for the whole side of the first fighter body that touches it, the
// counters read n/3 and stop at 3, three decide the match, and a ball nobody
// reaches goes after 5 s.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "match_rig.h"
#include "modes/collect_the_balls.h"

namespace brawl {
namespace {

using matchtest::MatchRig;
using matchtest::Mode;
using Counts = std::array<std::int32_t, matchtest::kFighters>;

Counts counts() {
  Counts n{};
  for (const state::Combatant& c : state::kCombatants)
    n[static_cast<std::size_t>(c.slot)] = *c.balls;
  return n;
}

struct BallRig : MatchRig {
  std::array<GameObject*, matchtest::kFighters> label{};

  explicit BallRig(Mode mode, std::int32_t stored = 1) {
    matchtest::setMode(mode);
    keys::write(w.prefs(), keys::CollectTheBalls, stored);
    GameObject& hud = w.create("Hud");
    addCounter<modes::CollectTheBallsPlayer>(hud, 0);
    addCounter<modes::CollectTheBallsEnemy>(hud, 1);
    addCounter<modes::CollectTheBallsEnemy1>(hud, 2);
    addCounter<modes::CollectTheBallsEnemy2>(hud, 3);
    GameObject& gm = w.create("GameManager");
    gm.add<modes::CollectTheBalls>();
    gm.add<modes::StopRunToBalllllllls>();
    gm.add<Winner>();
    // Fighters far from where the balls are put.
    for (int s = 0; s < matchtest::kFighters; ++s) place(s, {10.0f * static_cast<float>(s), 50.0f});
    frames(1);
  }
  template <class Counter>
  void addCounter(GameObject& hud, int slot) {
    GameObject& text = w.create("Balls" + std::to_string(slot));
    text.addWidget({.kind = WidgetKind::WorldText});
    hud.add<Counter>().CollectTheBallstext = text.ref();
    label[static_cast<std::size_t>(slot)] = &text;
  }
  GameObject& ball(Vec2 at) {
    GameObject& b = w.create("Ball");
    b.setTag("Ball");
    b.setLayer(19);
    b.setPosition(at);
    b.addSprite();
    b.addAudio();
    b.addBody({.kind = BodyKind::Static},
              {{.shape = ColliderDef::Shape::Circle, .radius = 0.5f, .trigger = true}});
    b.add<modes::Balls>().Sound = Clip{"ball"};
    return b;
  }
  // Puts a ball on the fighter's body and lets the contact begin.
  GameObject& collect(int slot) {
    const Vec2 at{-20.0f, -20.0f - 5.0f * static_cast<float>(collected++)};
    GameObject& b = ball(at);
    frames(1);
    place(slot, at);
    frames(2);
    place(slot, {10.0f * static_cast<float>(slot), 50.0f});
    return b;
  }
  std::string text(int slot) const { return label[static_cast<std::size_t>(slot)]->widget()->text; }
  int collected = 0;
};

struct CountCase {
  const char* name;
  Mode mode;
  int toucher;
  Counts after;
};

class BallCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(BallCounts, RaiseTheTouchersSide) {
  const CountCase& c = GetParam();
  BallRig rig(c.mode);
  GameObject& b = rig.collect(c.toucher);
  EXPECT_EQ(counts(), c.after);
  for (int s = 0; s < matchtest::kFighters; ++s)
    EXPECT_EQ(rig.text(s), std::to_string(c.after[static_cast<std::size_t>(s)]) + "/3");
  // Collected: silent, hidden, its collider off, and gone 0.2 s later.
  EXPECT_EQ(rig.sounds("ball"), 1);
  EXPECT_FALSE(b.sprite()->enabled);
  EXPECT_FALSE(b.body()->colliderEnabled(0));
  const ObjectRef ref = b.ref();
  rig.seconds(0.25);
  EXPECT_FALSE(rig.w.alive(ref));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, BallCounts, ::testing::Values(
    CountCase{"free_for_all_player", Mode::FreeForAll, 0, {1, 0, 0, 0}},
    CountCase{"free_for_all_slot_2", Mode::FreeForAll, 2, {0, 0, 1, 0}},
    CountCase{"team_player", Mode::Team, 0, {1, 1, 0, 0}},
    CountCase{"team_partner_scores_for_the_player", Mode::Team, 1, {1, 1, 0, 0}},
    CountCase{"team_slot_3", Mode::Team, 3, {0, 0, 1, 1}},
    CountCase{"three_against_one_player", Mode::ThreeVsOne, 0, {1, 0, 0, 0}},
    CountCase{"three_against_one_any_enemy", Mode::ThreeVsOne, 2, {0, 1, 1, 1}},
    CountCase{"team_and_3v1_is_three_against_one", Mode::TeamAnd3v1, 1, {0, 1, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(Balls, CountOnceForTheFirstBodyAndNeverForAHead) {
  BallRig rig(Mode::FreeForAll);
  GameObject& b = rig.ball({0.0f, 0.0f});
  rig.frames(1);
  // A head alone does not collect: the ball stays in play. (A solid box
  // carries the head's tag, as the rig's trigger heads touch no trigger.)
  GameObject& head = rig.w.create("LooseHead");
  head.setTag("EnemyHead1");
  head.setLayer(matchtest::kHeadLayer);
  head.setPosition({0.0f, 0.0f});
  head.addBody({.kind = BodyKind::Dynamic, .gravityScale = 0.0f}, {{.size = {0.8f, 0.8f}}});
  rig.frames(2);
  rig.w.destroy(head);
  rig.frames(1);
  EXPECT_EQ(counts(), (Counts{0, 0, 0, 0}));
  EXPECT_TRUE(b.body()->colliderEnabled(0));
  // Two bodies arrive in the same step: one count.
  rig.place(2, {0.0f, 0.0f});
  rig.place(3, {0.0f, 0.0f});
  rig.frames(2);
  const Counts once = counts();
  EXPECT_EQ(once[2] + once[3], 1);
  // Leaving and coming back adds nothing.
  rig.place(2, {0.0f, 50.0f});
  rig.place(3, {0.0f, 50.0f});
  rig.frames(1);
  rig.place(2, {0.0f, 0.0f});
  rig.frames(2);
  EXPECT_EQ(counts(), once);
  EXPECT_EQ(rig.sounds("ball"), 1);
}

TEST(Balls, ThreeWinAndAFourthStillShowsThreeOfThree) {
  BallRig rig(Mode::FreeForAll);
  for (int i = 0; i < 3; ++i) rig.collect(0);
  rig.frames(1);
  EXPECT_EQ(rig.text(0), "3/3");
  EXPECT_TRUE(state::Winner::WinXpCoin);
  EXPECT_TRUE(state::Winner::StopWin);
  EXPECT_TRUE(state::StopRunToBalllllllls::Win);
  EXPECT_FALSE(state::Pasue::Lossit);
  rig.collect(0);
  rig.frames(1);
  EXPECT_EQ(state::CollectTheBallsPlayer::Balls, 3);
  EXPECT_EQ(rig.text(0), "3/3");
}

TEST(Balls, ThreeForTheOtherSideLose) {
  BallRig rig(Mode::Team);
  for (int i = 0; i < 3; ++i) rig.collect(i % 2 == 0 ? 2 : 3);
  rig.frames(1);
  EXPECT_TRUE(state::Pasue::Lossit);
  EXPECT_TRUE(state::Winner::StopWin);
  EXPECT_FALSE(state::Winner::WinXpCoin);
}

TEST(Balls, ABallNobodyReachesGoesAfterFiveSeconds) {
  BallRig rig(Mode::FreeForAll);
  GameObject& b = rig.ball({0.0f, 0.0f});
  const ObjectRef ref = b.ref();
  rig.frames(2);
  EXPECT_TRUE(state::StopRunToBalllllllls::StopruntoBall);
  EXPECT_EQ(state::Balls::_Balls, ref);
  const float turned = b.rotation();
  rig.frames(1);
  EXPECT_FLOAT_EQ(b.rotation() - turned, 15.0f) << "15 degrees a frame";
  rig.seconds(4.8);
  EXPECT_TRUE(rig.w.alive(ref));
  rig.seconds(0.25);
  EXPECT_FALSE(rig.w.alive(ref));
  EXPECT_FALSE(state::StopRunToBalllllllls::StopruntoBall);
}

TEST(Balls, OffHidesTheCountersAndCountsAreReset) {
  state::CollectTheBallsEnemy::Balls = 2;  // left by a previous match
  BallRig rig(Mode::FreeForAll, 0);
  for (GameObject* l : rig.label) EXPECT_FALSE(l->activeSelf());
  EXPECT_FALSE(state::CollectTheBalls::GoToBall);
  EXPECT_EQ(counts(), (Counts{0, 0, 0, 0}));

  BallRig on(Mode::FreeForAll, 1);
  for (GameObject* l : on.label) {
    EXPECT_TRUE(l->activeSelf());
    EXPECT_EQ(l->widget()->text, "0/3");
  }
}

}  // namespace
}  // namespace brawl
