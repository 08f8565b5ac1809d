/*
 * Turns the shared match state into a list of labelled, coloured chips and draws them as one
 * centred row while a countdown label is visible. drawModeBanner rebuilds the list from
 * matchModeChips on each call that draws, so nothing is cached between frames. Widths are measured
 * before anything is drawn, because the row's left edge depends on their total.
 */
#include "frontend/mode_banner.h"

#include <algorithm>
#include <string>

#include "frontend/layout.h"
#include "frontend/text.h"
#include "platform/world.h"
#include "state/combatants.h"
#include "state/modes.h"
#include "state/shared.h"

namespace brawl::fe {

namespace {

// The countdown's labels and where the chips sit under them (canvas units).
constexpr std::string_view kCountdownLabels[] = {"FightText", "FightTextArabic"};
// Negative is below the canvas centre, since canvas y points up.
constexpr float kBannerY = -95.0f;
constexpr float kChipHeight = 52.0f;
constexpr float kChipGap = 14.0f;
constexpr int kFontSize = 28;

// clang-format off
constexpr ModeChip kThreeVsOne{.english = "3 VS 1", .arabic = "3 ضد 1", .colour = 0xef476f};
constexpr ModeChip kTeam{.english = "TEAM", .arabic = "فريق", .colour = 0x3d7bff};
constexpr ModeChip kFreeForAll{.english = "FREE FOR ALL", .arabic = "الكل ضد الكل", .colour = 0x5c677d};
constexpr ModeChip kBalls{.english = "COLLECT THE BALLS", .arabic = "اجمع الكرات", .colour = 0xf5b800};
constexpr ModeChip kHard{.english = "HARD", .arabic = "صعب", .colour = 0xb5179e};
constexpr ModeChip kOneShot{.english = "ONE SHOT", .arabic = "ضربة واحدة", .colour = 0xd62828};
constexpr ModeChip kFaster{.english = "FASTER WEAPONS", .arabic = "أسلحة أسرع", .colour = 0xf77f00};
constexpr ModeChip kRegen{.english = "HEALTH REGEN", .arabic = "استعادة الصحة", .colour = 0x06d6a0};
constexpr ModeChip kRpg{.english = "RPG-47 ONLY", .arabic = "RPG-47 فقط", .colour = 0x6a4c93};
// clang-format on

bool countdownShowing(World& world) {
  for (std::string_view name : kCountdownLabels)
    if (GameObject* o = world.findByName(name))
      if (const Widget* w = o->widget(); w && o->activeInHierarchy() && !w->text.empty())
        return true;
  return false;
}

}  // namespace

std::vector<ModeChip> matchModeChips() {
  std::vector<ModeChip> chips;
  switch (state::matchMode()) {
    case state::MatchMode::ThreeVsOne:
      chips.push_back(kThreeVsOne);
      break;
    case state::MatchMode::Team:
      chips.push_back(kTeam);
      break;
    case state::MatchMode::FreeForAll:
      // Adds nothing here; its chip is put at the front at the end of the function.
      break;
  }
  if (state::CollectTheBalls::GoToBall) chips.push_back(kBalls);
  // Each mode's own isOn decides which values count as on, so the current value is passed to it
  // rather than compared here.
  const auto on = [](const state::ModeValue& m) { return m.isOn(*m.value); };
  if (on(state::kModeHard)) chips.push_back(kHard);
  if (on(state::kModeOneShot)) chips.push_back(kOneShot);
  if (on(state::kModeFasterWeapons)) chips.push_back(kFaster);
  if (on(state::kModeRestoringHealth)) chips.push_back(kRegen);
  if (on(state::kModeRPG47)) chips.push_back(kRpg);
  // Inserted at the front, so the kind of match leads the row, as it does for the other two kinds.
  // Free-for-all with hard on gives FREE FOR ALL, HARD.
  if (state::matchMode() == state::MatchMode::FreeForAll) chips.insert(chips.begin(), kFreeForAll);
  return chips;
}

void drawModeBanner(Gfx& g, TextRenderer& text, World& world, const View& v) {
  if (world.timeScale() == 0.0 || !countdownShowing(world)) return;
  std::vector<ModeChip> chips = matchModeChips();
  const bool arabic = rightToLeftLayout();
  // Drawing below runs left to right, so reversing puts the first chip at the right end, where
  // Arabic reading starts.
  if (arabic) std::reverse(chips.begin(), chips.end());

  TextStyle st;
  // Rounded to whole pixels with a floor of 8: a scale of 0.5 gives 14, while 0.25 would give 7
  // and is raised to 8.
  st.px = std::max(8, static_cast<int>(kFontSize * v.canvasScale + 0.5f));
  st.outline = std::max(1, st.px / 14);
  const float h = kChipHeight * v.canvasScale, gap = kChipGap * v.canvasScale;
  const float padding = 24.0f * v.canvasScale;
  std::vector<float> widths;
  float total = 0;
  for (const ModeChip& c : chips) {
    st.rightToLeft = arabic;
    const SDL_Point size = text.measure(std::string(arabic ? c.arabic : c.english), st);
    widths.push_back(static_cast<float>(size.x) + 2 * padding);
    total += widths.back();
  }
  // The size is unsigned, so an empty list must not reach the subtraction, which would wrap to a
  // huge count.
  total += gap * static_cast<float>(chips.empty() ? 0 : chips.size() - 1);
  const P centre = v.canvas({0.0f, kBannerY});
  // At scale 1, texts 100 and 60 wide make chips of 148 and 108; with the gap of 14 the row is 270
  // wide and starts 135 left of centre.
  float x = centre.x - total / 2;
  const float ow = std::max(1.5f, 3.0f * v.canvasScale);
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const RGBA fill = hex(chips[i].colour);
    // A corner radius of half the height gives the chip fully round ends.
    g.outlinedRoundRect(x, centre.y - h / 2, widths[i], h, h / 2, ow, fill, RGBA{20, 18, 30, 255});
    // Flushed before the label is drawn, so the text lies on top of its chip.
    g.flush();
    st.rightToLeft = arabic;
    text.draw(g, std::string(arabic ? chips[i].arabic : chips[i].english), st, x + widths[i] / 2,
              centre.y);
    x += widths[i] + gap;
  }
}

}  // namespace brawl::fe
