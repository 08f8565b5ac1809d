/*
 * Counts starts in stored preferences and offers the rating panel once the count is high enough
 * and no rating has been submitted. onStart loads the count and the stop flag, the buttons change
 * them in memory, and onFrame writes both back, so a button's effect is stored by the next frame's
 * write.
 */
#include "settings/rate_game.h"

#include "common/scene_refs.h"
#include "settings/refs.h"
#include "state/keys.h"
#include "state/shared.h"

#ifndef BRAWL_STORE_URL
#error "BRAWL_STORE_URL (the store page) comes from the build: see CMakeLists.txt"
#endif

namespace brawl {

namespace {
// The prompt is offered once the counter has passed this.
constexpr int kVisitsBeforeAsking = 9;
}  // namespace

std::string_view RateGame::storePage() { return BRAWL_STORE_URL; }

void RateGame::onStart() {
  common::show(world(), panel, false);
  state::RateGame::TimeRate = keys::read(world().prefs(), keys::TimeRate);
  StopRate = keys::read(world().prefs(), keys::StopRate);
  NumperStar = 0;
  // The test sees the count before this start is added: a stored 9 keeps the panel hidden and
  // becomes 10, and the next start shows it.
  if (StopRate == 0 && state::RateGame::TimeRate > kVisitsBeforeAsking)
    common::show(world(), panel, true);
  // Stops at INT32_MAX, where one more would overflow a 32-bit int.
  if (state::RateGame::TimeRate < INT32_MAX) state::RateGame::TimeRate += 1;
}

void RateGame::onFrame() {
  keys::write(world().prefs(), keys::TimeRate, state::RateGame::TimeRate);
  keys::write(world().prefs(), keys::StopRate, StopRate);
}

void RateGame::choose(int stars) {
  auto picture = [&](std::size_t from) -> const Widget* {
    return from < Star.size() ? settings::widgetOf(world(), Star[from]) : nullptr;
  };
  const Widget* filled = picture(kFilledPicture);
  const Widget* empty = picture(kEmptyPicture);
  // With stars = 3, indexes 0 to 2 get the filled picture, 3 and 4 the empty one.
  for (std::size_t i = 0; i < kStars && i < Star.size(); ++i) {
    // The first star is always filled: no rating has fewer than one star.
    const Widget* from = i == 0 || static_cast<int>(i) < stars ? filled : empty;
    Widget* w = settings::widgetOf(world(), Star[i]);
    if (w && from) {
      w->picture = from->picture;
      w->color = from->color;
    }
  }
  NumperStar = stars;
}

void RateGame::RateNow() {
  if (NumperStar > 5) {
    StopRate = 1;
    return;
  }
  if (NumperStar == 5) world().urls().open(std::string(storePage()));
  common::show(world(), panel, false);
  StopRate = 1;
}

void RateGame::NotNow() {
  common::show(world(), panel, false);
  state::RateGame::TimeRate = 0;
}

}  // namespace brawl
