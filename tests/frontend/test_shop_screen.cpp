// The shop panel as the window draws it: opened from the menu, each screen's
// price in red while the wallet cannot pay it, and the pictures on the cards.
#include <gtest/gtest.h>

#include "frontend/hud.h"
#include "frontend/screen.h"
#include "frontend_fixture.h"
#include "state/shared.h"

namespace brawl {
namespace {

using testing::Canvas;
using testing::Game;
using testing::Rgb;

constexpr double kStep = 1.0 / 60.0;

TEST(ShopScreen, OpensFromTheMenuWithRedPricesTheWalletCannotPay) {
  Game game(0);
  Canvas canvas(1600, 900);
  fe::Screen screen(*game.world, canvas.renderer(), testing::fonts());
  screen.noticeScene();
  for (int i = 0; i < 90; ++i) screen.step(kStep);  // past the opening transition
  World& w = *game.world;
  ASSERT_FALSE(w.findByName("ShopPanel")->activeInHierarchy());
  GameObject* open = w.findButton("Shop._PanelShop");
  ASSERT_NE(open, nullptr);
  w.click(*open);
  state::CoinLevels::Coin = 100;  // the pistol's 90 is payable, the dash's 270 is not
  for (int i = 0; i < 3; ++i) screen.step(kStep);
  ASSERT_TRUE(w.findByName("ShopPanel")->activeInHierarchy());
  EXPECT_FALSE(w.findByName("ShopPage1")->activeInHierarchy()) << "the first page shows";

  canvas.clear();
  screen.draw(canvas.w(), canvas.h(), 0);
  const fe::View view = screen.view(canvas.w(), canvas.h());
  auto count = [&](const char* name, Rgb colour, int tolerance) {
    fe::WidgetRect r = fe::widgetRect(*w.findByName(name));
    fe::P c = view.canvas(r.center);
    int hw = static_cast<int>(r.size.x * view.canvasScale / 2),
        hh = static_cast<int>(r.size.y * view.canvasScale / 2);
    return canvas.count(colour, static_cast<int>(c.x) - hw, static_cast<int>(c.y) - hh,
                        static_cast<int>(c.x) + hw, static_cast<int>(c.y) + hh, tolerance);
  };
  const Rgb red{255, 0, 0}, white{255, 255, 255}, gold{0xf2, 0xc2, 0x30};
  EXPECT_GT(count("DashPrice", red, 30), 40);
  EXPECT_EQ(count("PastolPrice", red, 30), 0);
  EXPECT_GT(count("PastolPrice", white, 10), 40);
  EXPECT_GT(count("PastolPriceIcon", gold, 12), 60) << "a coin beside the price";
  EXPECT_GT(count("PastolGoldIcon", gold, 12), 200) << "the gold pistol's picture";
}

}  // namespace
}  // namespace brawl
