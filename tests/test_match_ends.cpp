// No match hangs: in every arena, from every spawn arrangement, whatever the
// player does (nothing, punching, dashing at the walls, climbing out of reach
// and waiting there, mashing buttons), one side wins within four minutes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/world.h"
#include "scene_fixture.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kLimit = 240.0;  // game seconds
constexpr int kArrangements = 4;

// One scripted input: at `at` seconds a press of `button`, or the joystick
// set to `axis`.
struct Input {
  double at;
  const char* button = nullptr;
  float axis = 0.0f;
};
struct Script {
  const char* name;
  std::vector<Input> inputs;
};

std::vector<Script> scripts() {
  std::vector<Script> out;
  out.push_back({"idle", {}});
  Script punch{"punch", {}};
  for (int i = 1; 0.3 * i < kLimit; ++i) punch.inputs.push_back({0.3 * i, "AttckHand"});
  out.push_back(punch);
  // Run at a side wall, dashing into it whenever the dash is back.
  for (float side : {-1.0f, 1.0f}) {
    Script walls{side < 0 ? "dash at the left wall" : "dash at the right wall",
                 {{3.0, nullptr, side}}};
    for (int i = 0; 3.0 + 5.1 * i < kLimit; ++i) walls.inputs.push_back({3.0 + 5.1 * i, "Dash"});
    out.push_back(walls);
  }
  // Run, jump and air-jump onto something high, then wait there.
  for (float side : {-1.0f, 1.0f})
    out.push_back({side < 0 ? "climb left and wait" : "climb right and wait",
                   {{3.5, nullptr, side}, {4.3, "Jump"}, {4.6, "Jump"}, {5.0, nullptr, 0.0f}}});
  Script mash{"mash", {}};
  std::mt19937 rng(7);
  for (double t = 3.0; t < kLimit; t += 0.1 + (rng() % 70) / 100.0) {
    const int k = static_cast<int>(rng() % 10);
    if (k < 4)
      mash.inputs.push_back({t, nullptr, static_cast<float>(static_cast<int>(rng() % 3) - 1)});
    else
      mash.inputs.push_back({t, k < 6 ? "Jump" : k < 7 ? "Dash" : "AttckHand"});
  }
  out.push_back(mash);
  return out;
}

// Plays one match to its end; the game seconds it took, or -1 when it did not
// end within kLimit.
double playMatch(int arena, int arrangement, const Script& script) {
  state::resetAll();
  testing::TempFolder prefs{"brawl-match-ends-"};
  GameConfig config;
  config.prefsDir = prefs.path();
  config.clockStartTicks = 638'000'000'000'000'000;
  config.firstScene = arena;
  config.beforeFirstScene = [&](World& w) {
    keys::write(w.prefs(), keys::NumperRespown, arrangement);
  };
  std::unique_ptr<World> w = makeGame(config);
  std::size_t next = 0;
  std::vector<const char*> down;
  while (w->time().time < kLimit) {
    for (const char* b : down) w->input().release(b);
    down.clear();
    const double t = w->time().time + kFrame;
    for (; next < script.inputs.size() && script.inputs[next].at <= t + 1e-9; ++next) {
      const Input& in = script.inputs[next];
      if (!in.button) {
        w->input().setAxis("Horizontal", in.axis);
        continue;
      }
      w->input().press(in.button);
      // The jump control also asks for the air jump.
      if (std::string_view(in.button) == "Jump") w->callOperation(nullptr, "PlayerMove.DubleJump");
      down.push_back(in.button);
    }
    w->frame(kFrame);
    if (w->sceneIndex() != arena) break;
    if (state::Winner::WinXpCoin || state::Pasue::Lossit) return w->time().time;
  }
  return -1.0;
}

class MatchEnds : public ::testing::TestWithParam<int> {};

TEST_P(MatchEnds, WhateverThePlayerDoes) {
  const int arena = GetParam();
  for (const Script& script : scripts())
    for (int arrangement = 0; arrangement < kArrangements; ++arrangement)
      EXPECT_GT(playMatch(arena, arrangement, script), 0.0)
          << "arena " << arena << ", arrangement " << arrangement << ", " << script.name;
  state::resetAll();
}

INSTANTIATE_TEST_SUITE_P(EveryArena, MatchEnds, ::testing::Range(1, 11),
                         [](const auto& info) { return "Arena" + std::to_string(info.param); });

}  // namespace
}  // namespace brawl
