/*
 * Derives the unlock stage from the shared player level on every frame, so a level-up needs no
 * event to show, then applies it to the labels and buttons and publishes it in shared state.
 */
#include "progression/unlock_levels.h"

#include <algorithm>

#include "common/scene_refs.h"
#include "progression/widgets.h"
#include "state/shared.h"

namespace brawl {

// Counts the thresholds not above `level`, which needs kUnlockLevels sorted ascending: level 12
// passes 2, 5 and 10 and gives 3, level 1 gives 0, and 35 or more gives 8.
std::int32_t unlockStage(std::int32_t level) {
  return static_cast<std::int32_t>(
      std::upper_bound(kUnlockLevels.begin(), kUnlockLevels.end(), level) - kUnlockLevels.begin());
}

void UnlockLevels::onStart() { state::UnlockLevels::buttonOneShot = false; }

void UnlockLevels::onFrame() {
  World& w = world();
  const std::int32_t stage = unlockStage(state::LEVELS::Levels);
  // The shortest list bounds the loop, so a scene with fewer labels or buttons is not indexed out
  // of range.
  const std::size_t n = std::min({text.size(), Mod.size(), kUnlockLevels.size()});
  for (std::size_t i = 0; i < n; ++i) {
    const bool unlocked = static_cast<std::int32_t>(i) < stage;
    Widget* button = ui::widgetOf(w, Mod[i]);
    // An excluding mode that is on keeps its partner greyed out: the partner
    // is freed here only while the excluding switch says so.
    const bool* freedBy = nullptr;
    if (i == kOneShotMode && stage >= kCollectTheBallsStage)
      freedBy = &state::UnlockLevels::buttonOneShot2;
    else if (i == kTeamMode && stage >= kThreeVsOneStage)
      freedBy = &state::UnlockLevels::Team;
    if (freedBy) {
      common::show(w, text[i], false);
      if (*freedBy && button) button->interactable = true;
      continue;
    }
    common::show(w, text[i], !unlocked);
    if (button) button->interactable = unlocked;
  }
  state::UnlockLevels::buttonOneShot = stage >= kCollectTheBallsStage;
  state::UnlockLevels::Team = stage >= kThreeVsOneStage;
  state::UnlockLevels::UnlockLevelsManager = stage;
}

void registerUnlockLevels(ComponentRegistry& r) {
  r.add<UnlockLevels>("UnlockLevels")
      .field("text", &UnlockLevels::text)
      .field("Mod", &UnlockLevels::Mod);
}

}  // namespace brawl
