// The chips of the modes shown under the fight countdown, from the shared
// state an arena's mode components leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/mode_banner.h"
#include "state/shared.h"

namespace brawl {
namespace {

// The shared state the mode components leave.
struct BannerCase {
  const char* name;
  bool team = false, threeVsOne = false, balls = false;
  std::int32_t hard = 1, oneShot = 0, faster = 0, regen = 0, rpg = 0;
  std::vector<std::string> chips;
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class ModeBanner : public ::testing::TestWithParam<BannerCase> {
 protected:
  void TearDown() override { state::resetAll(); }
};

TEST_P(ModeBanner, NamesTheModesOfTheMatch) {
  const BannerCase& c = GetParam();
  state::resetAll();
  state::Team::_Team = c.team;
  state::Team::_3V1 = c.threeVsOne;
  state::CollectTheBalls::GoToBall = c.balls;
  state::ButtonHard::DamageHard = c.hard;
  state::ButtonOneShot::OneShot = c.oneShot;
  state::ButtonFasterWeapons::TimeFasterWeapons = c.faster;
  state::buttonRestoringHealth::TimeRestoringHealth = c.regen;
  state::RPG47Button::RPG47 = c.rpg;
  std::vector<std::string> names;
  for (const fe::ModeChip& chip : fe::matchModeChips()) names.emplace_back(chip.english);
  EXPECT_EQ(names, c.chips);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, ModeBanner, ::testing::Values(
    BannerCase{.name = "plain", .chips = {"FREE FOR ALL"}},
    BannerCase{.name = "team_and_3v1_shows_3v1", .team = true, .threeVsOne = true,
               .chips = {"3 VS 1"}},
    BannerCase{.name = "balls_in_free_for_all", .balls = true,
               .chips = {"FREE FOR ALL", "COLLECT THE BALLS"}},
    BannerCase{.name = "everything_a_team_match_allows", .team = true, .hard = 2, .oneShot = 1,
               .faster = 15, .regen = 1, .rpg = 1,
               .chips = {"TEAM", "HARD", "ONE SHOT", "FASTER WEAPONS", "HEALTH REGEN",
                         "RPG-47 ONLY"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace brawl
