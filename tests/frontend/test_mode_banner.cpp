// The chips of the modes shown under the fight countdown, from the shared
// state an arena's mode components leave.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/access.h"
#include "frontend/mode_banner.h"
#include "frontend/palette.h"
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

// With the colour-blind palette the bars take the hue of the side the match
// puts each fighter on: the player's against the others', in either pairing.
TEST(SafePalette, ColoursTheSidesOfTheMatch) {
  const fe::Access before = fe::accessibility();
  fe::Access safe = before;
  safe.safePalette = true;
  fe::setAccess(safe);
  const auto same = [](fe::RGBA a, fe::RGBA b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
  // Slot's bar in side's hue (0: the player's), plain or lighter.
  const auto onSide = [&](int slot, int side) {
    const fe::RGBA c = fe::slotColour(slot, fe::RGBA{1, 2, 3, 255});
    const fe::RGBA team = fe::kSafePalette.teams[static_cast<std::size_t>(side)];
    return same(c, team) || same(c, fe::shade(team, 1.18f));
  };

  state::resetAll();
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_TRUE(
        same(fe::slotColour(slot, {}), fe::kSafePalette.fighters[static_cast<std::size_t>(slot)]))
        << slot;
  state::Team::_Team = true;
  EXPECT_TRUE(onSide(0, 0) && onSide(1, 0) && onSide(2, 1) && onSide(3, 1));
  state::Team::_3V1 = true;
  EXPECT_TRUE(onSide(0, 0) && onSide(1, 1) && onSide(2, 1) && onSide(3, 1));

  state::resetAll();
  fe::setAccess(before);
}

}  // namespace
}  // namespace brawl
