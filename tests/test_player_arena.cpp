// The player's fighter in the arenas of the game's own scene data: it runs,
// jumps over the ledges' height, dashes with its cooldown, and no dash carries
// it through a side wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/game.h"
#include "platform/world.h"
#include "player/player_dash.h"
#include "player/player_health.h"
#include "player/player_move.h"
#include "scene_fixture.h"
#include "state/shared.h"

namespace brawl {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kCountdown = 4.5;  // the fight countdown releases the fighters at about 4 s

struct Arena {
  testing::TempFolder prefs{"brawl-player-arena-"};
  std::unique_ptr<World> w;
  GameObject* player = nullptr;

  explicit Arena(int scene = 1) {
    state::resetAll();
    GameConfig config;
    config.prefsDir = prefs.path();
    config.clockStartTicks = 638'000'000'000'000'000;
    config.firstScene = scene;
    w = makeGame(config);
    player = w->findByName("Player");
    // Only the player's own movement is measured: the enemies sit this one out.
    for (const char* enemy : {"Enemy1", "Enemy2", "Enemy3"})
      if (auto* o = w->findByName(enemy)) o->setActive(false);
  }
  // The match is never decided here: the player is kept at full health and
  // the enemies counted as living.
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      if (auto* h = player->get<PlayerHealth>()) state::PlayerHealth::HealthPlayer = h->maxHealth();
      for (float* enemy : {&state::EnemyHealth::HealthPlayer, &state::EnemyHealth1::HealthPlayer,
                           &state::EnemyHealth2::HealthPlayer})
        *enemy = std::max(*enemy, 1.0f);
      w->frame(kFrame);
    }
  }
  void tap(std::string_view button) {
    w->input().press(button);
    run(kFrame);
    w->input().release(button);
  }
  float x() const { return player->position().x; }
};

TEST(PlayerInArena, RunsJumpsAndDashesOnceEveryFiveSeconds) {
  Arena a;
  ASSERT_NE(a.player, nullptr);
  auto* dash = a.player->get<PlayerDash>();
  ASSERT_NE(dash, nullptr);
  a.run(kCountdown);
  state::PlayerHealth::StopPlayer = false;  // should the arena not count down (yet)
  a.run(0.2);
  const float y0 = a.player->position().y;

  // Clear of the platform above, at the spawn point.
  a.tap("Jump");
  float top = y0;
  for (int i = 0; i < 60; ++i) {
    a.run(kFrame);
    top = std::max(top, a.player->position().y);
  }
  EXPECT_GT(top - y0, 4.0f) << "high enough for the ledges";
  a.run(0.6);
  ASSERT_NEAR(a.player->position().y, y0, 0.05f) << "back on the ground";

  const float x0 = a.x();
  a.w->input().setAxis("Horizontal", 1.0f);
  a.run(0.5);
  a.w->input().setAxis("Horizontal", 0.0f);
  const float speed = a.player->get<PlayerMove>()->Spped;
  EXPECT_NEAR(a.x() - x0, speed * 0.5f, 0.3f) << "at its run speed";

  a.run(0.2);
  const float x1 = a.x();
  a.tap("Dash");
  EXPECT_NEAR(a.x() - x1, dash->dashspeed, 1e-3) << "at once, the way it faces";

  // Turn left for a frame, so the next dash stays on this rooftop.
  a.w->input().setAxis("Horizontal", -1.0f);
  a.run(kFrame);
  a.w->input().setAxis("Horizontal", 0.0f);
  a.run(4.6);
  const float x2 = a.x();
  a.tap("Dash");
  EXPECT_NEAR(a.x(), x2, 1e-3) << "still cooling down";
  a.run(0.4);
  const float x3 = a.x();
  a.tap("Dash");
  EXPECT_NEAR(x3 - a.x(), dash->dashspeed, 1e-3) << "ready again after 5 s";
}

// Both side walls of every arena: a dash at one from just beside it, and
// again while leaning on it, ends inside the arena, and the fighter lands
// there alive.
class DashAtTheWall : public ::testing::TestWithParam<int> {};

TEST_P(DashAtTheWall, LeavesThePlayerInside) {
  Arena a(GetParam());
  ASSERT_NE(a.player, nullptr);
  auto* dash = a.player->get<PlayerDash>();
  ASSERT_NE(dash, nullptr);
  ASSERT_GT(dash->dashspeed, 1.0f) << "longer than a side wall is thick";
  a.run(kCountdown);
  state::PlayerHealth::StopPlayer = false;
  const std::uint32_t ground = layerBit(8);
  constexpr float kHigh = 8.0f;  // above everything but the side walls
  constexpr float kHalfWidth = 0.45f;
  for (bool right : {false, true}) {
    SCOPED_TRACE(right ? "right wall" : "left wall");
    const float out = right ? 30.0f : -30.0f;
    auto wall = a.w->physics().lineCast({0.0f, kHigh}, {out, kHigh}, ground);
    ASSERT_TRUE(wall.has_value());
    const float face = wall->point.x;
    const float side = right ? 1.0f : -1.0f;
    state::PlayerMove::facingRight = right;
    for (float gap : {1.0f, 0.0f}) {
      SCOPED_TRACE(gap == 0.0f ? "leaning on it" : "one unit from it");
      a.player->setPosition({face - side * (kHalfWidth + gap), kHigh});
      dash->button();  // no cooldown in between
      const float before = a.x();
      a.tap("Dash");
      EXPECT_LE((a.x() - face) * side, -kHalfWidth + 1e-3f) << "not into the wall";
      if (gap > 0.0f) {
        EXPECT_GT((a.x() - before) * side, gap - 0.1f) << "up to it";
      }
    }
    a.run(2.0);
    EXPECT_GT(state::PlayerHealth::HealthPlayer, 0.0f);
    EXPECT_LT((a.x() - face) * side, 0.0f) << "landed inside";
    EXPECT_GT(a.player->position().y, -20.0f) << "on something";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryArena, DashAtTheWall, ::testing::Range(1, 11),
                         [](const auto& info) { return "Arena" + std::to_string(info.param); });

}  // namespace
}  // namespace brawl
