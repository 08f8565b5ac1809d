// The chips of the modes shown under the fight countdown, from the shared
// state an arena's mode components leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/mode_banner.h"
#include "state/shared.h"

namespace brawl {
namespace {

struct BannerCase {
  const char* name;
  void (*set)();
  std::vector<std::string> chips;
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class ModeBanner : public ::testing::TestWithParam<BannerCase> {
 protected:
  void SetUp() override {
    state::resetAll();
    state::ButtonHard::DamageHard = 1;
  }
  void TearDown() override { state::resetAll(); }
};

TEST_P(ModeBanner, NamesTheModesOfTheMatch) {
  GetParam().set();
  std::vector<std::string> names;
  for (const fe::ModeChip& c : fe::matchModeChips()) names.emplace_back(c.english);
  EXPECT_EQ(names, GetParam().chips);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, ModeBanner, ::testing::Values(
    BannerCase{"plain", [] {}, {"FREE FOR ALL"}},
    BannerCase{"team_and_3v1_shows_3v1", [] { state::Team::_Team = state::Team::_3V1 = true; },
               {"3 VS 1"}},
    BannerCase{"balls_in_free_for_all", [] { state::CollectTheBalls::GoToBall = true; },
               {"FREE FOR ALL", "COLLECT THE BALLS"}},
    BannerCase{"everything_a_team_match_allows", [] {
                 state::Team::_Team = true;
                 state::ButtonHard::DamageHard = 2;
                 state::ButtonOneShot::OneShot = 1;
                 state::ButtonFasterWeapons::TimeFasterWeapons = 15;
                 state::buttonRestoringHealth::TimeRestoringHealth = 1;
                 state::RPG47Button::RPG47 = 1;
               },
               {"TEAM", "HARD", "ONE SHOT", "FASTER WEAPONS", "HEALTH REGEN", "RPG-47 ONLY"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace brawl
