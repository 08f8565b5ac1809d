// The window's side of a match over the network: the keyboard makes the local
// person's record of each step and hands it to the lockstep, the world stands
// still while a step waits, and nothing else of the window (the pause key, a
// lost focus) reaches the world.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/screen.h"
#include "frontend_fixture.h"
#include "game/versus.h"
#include "state/versus.h"

namespace brawl {
namespace {

namespace vs = state::versus;
constexpr double kStep = 1.0 / 60.0;

using testing::keyEvent;

TEST(NetworkScreen, TheKeyboardPlaysTheLocalPlaceAndNothingElseReachesTheWorld) {
  state::resetAll();
  testing::TempFolder dir("brawl-net-screen-");
  GameConfig config;
  config.prefsDir = dir.path();
  config.firstScene = 1;
  config.clockStartTicks = 638'000'000'000'000'000;
  vs::Config match;
  match.seats = {vs::Seat::Person, vs::Seat::Person, vs::Seat::Off, vs::Seat::Off};
  config.beforeFirstScene = [&](World& w) { versus::begin(w, match); };
  auto world = makeGame(config);
  testing::Canvas canvas(1280, 720);
  fe::Screen screen(*world, canvas.renderer(), testing::fonts());
  screen.noticeScene();
  const fe::WindowSize size{1280, 720, 1280, 720};

  // The lockstep: every third try at a step waits; what it is given is kept.
  std::vector<vs::SlotInput> given;
  int tries = 0;
  screen.setLockstep(
      [&](World&, const vs::SlotInput& own) {
        given.push_back(own);
        return ++tries % 3 != 0;
      },
      [] { return std::string("waiting for P2"); });

  std::vector<std::pair<int, SDL_Event>> events{
      {10, keyEvent(true, SDL_SCANCODE_RIGHT)},   {20, keyEvent(true, SDL_SCANCODE_W)},
      {22, keyEvent(false, SDL_SCANCODE_W)},      {30, keyEvent(false, SDL_SCANCODE_RIGHT)},
      {40, keyEvent(true, SDL_SCANCODE_J)},       {40, keyEvent(true, SDL_SCANCODE_ESCAPE)},
      {41, keyEvent(false, SDL_SCANCODE_ESCAPE)}, {45, keyEvent(false, SDL_SCANCODE_J)}};
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  events.emplace_back(50, focus);
  const std::uint64_t frameBefore = world->time().frame;
  for (int t = 1; t <= 60; ++t) {
    for (auto& [at, e] : events)
      if (at == t) screen.handle(e, size);
    screen.step(kStep);
  }
  screen.draw(canvas.w(), canvas.h(), 1.0);
  ASSERT_EQ(given.size(), 60u);
  // A try that waited left the world where it was.
  EXPECT_EQ(world->time().frame - frameBefore, 40u);
  EXPECT_EQ(given[9].axis, 1.0f);  // Right from the 10th try
  EXPECT_EQ(given[30].axis, 0.0f);
  EXPECT_TRUE(given[19].isHeld(vs::SlotInput::kJump) && given[19].wasPressed(vs::SlotInput::kJump));
  EXPECT_TRUE(given[20].isHeld(vs::SlotInput::kJump));
  EXPECT_FALSE(given[25].isHeld(vs::SlotInput::kJump));
  EXPECT_TRUE(given[42].isHeld(vs::SlotInput::kHit));
  // Neither the pause key nor the lost focus paused this machine's world.
  EXPECT_EQ(world->timeScale(), 1.0);
  versus::end(*world);
}

}  // namespace
}  // namespace brawl
