// The player's aim target: the nearest living enemy the player fights, chosen
// once a frame and published a frame later; ties and the dead change nothing.
#include <gtest/gtest.h>

#include "match_rig.h"
#include "player/player_disttans.h"

namespace brawl::matchtest {
namespace {

// Fighter 0 carries the PlayerDisttans under test. Its target and Dis lists run in the same order,
// so index 0 stands for enemy slot 1. chosen() reads the component's own Enemy, published() the
// shared state::PastolRotation::Enemy, and both give -1 when no enemy slot matches.
struct AimRig : MatchRig {
  PlayerDisttans* aim = nullptr;
  AimRig() {
    aim = &body[0]->add<PlayerDisttans>();
    aim->target = {body[1]->ref(), body[2]->ref(), body[3]->ref()};
    aim->Dis = {0.0f, 0.0f, 0.0f};
    aim->Enemy = body[1]->ref();
  }
  // Enemy slots 1 to 3 at these distances to the right of the player.
  void at(float d1, float d2, float d3) {
    place(1, {d1, 0.0f});
    place(2, {d2, 0.0f});
    place(3, {d3, 0.0f});
  }
  int chosen() const {
    for (int s = 1; s < kFighters; ++s)
      if (aim->Enemy == body[s]->ref()) return s;
    return -1;
  }
  int published() const {
    for (int s = 1; s < kFighters; ++s)
      if (state::PastolRotation::Enemy == body[s]->ref()) return s;
    return -1;
  }
};

struct AimCase {
  const char* name;
  Mode mode;
  std::array<float, 3> distance;  // enemy slots 1, 2, 3
  std::array<bool, 3> dead;
  int before;  // the target chosen before
  int after;
};

class AimTarget : public ::testing::TestWithParam<AimCase> {};

TEST_P(AimTarget, IsTheNearestLivingOpponent) {
  const AimCase& c = GetParam();
  AimRig rig;
  setMode(c.mode);
  rig.at(c.distance[0], c.distance[1], c.distance[2]);
  for (int s = 1; s < kFighters; ++s)
    if (c.dead[s - 1]) health(s) = 0.0f;
  // Seeds the earlier choice, so the first frame has a known value to publish and the cases that
  // keep their target have one to keep.
  rig.aim->Enemy = rig.body[c.before]->ref();
  rig.frames();
  EXPECT_EQ(rig.chosen(), c.after);
  EXPECT_EQ(rig.published(), c.before) << "the choice reaches the weapon a frame later";
  rig.frames();
  EXPECT_EQ(rig.published(), c.after);
}

// Where the nearest living opponents tie, the earlier choice stays even if it could not be picked
// now. With distances 6, 4, 6 and slot 2 dead, slots 1 and 3 tie and dead slot 2 remains. In Team
// mode slot 1 is the partner: at distance 2 it is passed over for slot 2 at 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, AimTarget,
    ::testing::Values(
        AimCase{"nearest", Mode::FreeForAll, {9, 4, 6}, {false, false, false}, 1, 2},
        AimCase{"nearest_dead_takes_next", Mode::FreeForAll, {9, 4, 6}, {false, true, false}, 1, 3},
        AimCase{
            "nearest_dead_others_tied", Mode::FreeForAll, {6, 4, 6}, {false, true, false}, 2, 2},
        AimCase{"tie_for_nearest_keeps", Mode::FreeForAll, {4, 4, 9}, {false, false, false}, 3, 3},
        AimCase{"all_dead_keeps_last", Mode::FreeForAll, {4, 6, 8}, {true, true, true}, 3, 3},
        AimCase{"three_v_one_all_count", Mode::ThreeVsOne, {3, 6, 8}, {false, false, false}, 2, 1},
        AimCase{"team_skips_partner", Mode::Team, {2, 6, 8}, {false, false, false}, 1, 2},
        AimCase{
            "team_and_3v1_skips_partner", Mode::TeamAnd3v1, {2, 8, 6}, {false, false, false}, 1, 3},
        AimCase{"team_nearer_dead", Mode::Team, {2, 6, 8}, {false, true, false}, 1, 3},
        AimCase{"team_tie_keeps", Mode::Team, {9, 5, 5}, {false, false, false}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Two frames are needed: the first chooses slot 2, the second publishes it in place of the initial
// slot 1.
TEST(AimTarget, IsChosenWhileThePlayerIsHeldToo) {
  AimRig rig;
  setActive(0, false);
  rig.at(9, 4, 6);
  rig.frames(2);
  EXPECT_EQ(rig.published(), 2);
}

}  // namespace
}  // namespace brawl::matchtest
