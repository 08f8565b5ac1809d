// Weapons on screen, read back from SDL's software renderer: a shot in flight
// is drawn where it is, and once it has ended (its picture hidden, waiting to
// be removed) it is not.
#include <gtest/gtest.h>

#include "frontend/screen.h"
#include "frontend_fixture.h"

namespace brawl {
namespace {

TEST(WeaponDrawing, AShotIsDrawnInFlightAndNotOnceItHasEnded) {
  constexpr double kStep = 1.0 / 60.0;
  testing::Game game(1);
  testing::Canvas canvas(1600, 900);
  fe::Screen screen(*game.world, canvas.renderer(), testing::fonts());
  screen.noticeScene();
  for (int i = 0; i < 120; ++i) screen.step(kStep);  // past the opening transition
  // The sniper's shot in the open sky, standing still (it flies at 10 less
  // than its speed).
  const ObjectSpec* sniper = game.world->findTemplate("SniperShot");
  ASSERT_NE(sniper, nullptr);
  ObjectSpec still = *sniper;
  for (auto& c : still.components)
    if (c.type == "Speedfirepastol") c.fields["Speed"] = 10;
  game.world->addTemplate("StillShot", still);
  GameObject* shot = game.world->instantiate("StillShot", {-10.0f, 4.0f}, 0.0f);
  ASSERT_NE(shot, nullptr);
  const testing::Rgb streak{0xff, 0xff, 0xff};
  auto drawnNear = [&] {
    canvas.clear();
    screen.draw(canvas.w(), canvas.h(), 0);
    fe::P at = screen.view(canvas.w(), canvas.h()).world(shot->position());
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    return canvas.count(streak, x - 60, y - 20, x + 60, y + 20, 60);
  };
  for (int i = 0; i < 20; ++i) screen.step(kStep);  // the flash of its firing is over
  EXPECT_GT(drawnNear(), 20) << "the streak of a shot in flight";
  for (int i = 0; i < 15; ++i) screen.step(kStep);  // its lifetime of 0.55 s is up
  ASSERT_TRUE(game.world->alive(shot->ref())) << "it lingers 0.3 s, out of sight";
  EXPECT_EQ(drawnNear(), 0) << "an ended shot leaves nothing";
}

}  // namespace
}  // namespace brawl
