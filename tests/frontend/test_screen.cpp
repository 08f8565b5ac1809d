// What the front end draws, read back from SDL's software renderer: fighters
// in their slot colours where they stand, a greyed-out button, the shop's red
// prices and card pictures, Arabic laid out right to left, and the screenshot
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "frontend/hud.h"
#include "frontend/png.h"
#include "frontend/screen.h"
#include "frontend_fixture.h"
#include "state/shared.h"

namespace brawl {
namespace {

using testing::Canvas;
using testing::Game;
using testing::Rgb;

constexpr double kStep = 1.0 / 60.0;

// Ink of a light drawing on the black canvas.
bool ink(Rgb c) { return c.r + c.g + c.b > 200; }

// The menu drawn on a 1600×900 canvas, past its opening transition, with the
// first launch's language panel confirmed.
struct MenuOnScreen {
  Game game{0};
  Canvas canvas{1600, 900};
  fe::Screen screen{*game.world, canvas.renderer(), testing::fonts()};
  World& w = *game.world;

  MenuOnScreen() {
    screen.noticeScene();
    for (int i = 0; i < 90; ++i) screen.step(kStep);
    EXPECT_TRUE(w.callOperation(nullptr, "LanugueManager.PanelStart"));
  }
  void draw() {
    canvas.clear();
    screen.draw(canvas.w(), canvas.h(), 0);
  }
  // The canvas box of the widget called `name`: x0, y0, x1, y1.
  std::array<int, 4> box(const char* name) {
    fe::WidgetRect r = fe::widgetRect(*w.findByName(name));
    const fe::View view = screen.view(canvas.w(), canvas.h());
    fe::P c = view.canvas(r.center);
    int hw = static_cast<int>(r.size.x * view.canvasScale / 2),
        hh = static_cast<int>(r.size.y * view.canvasScale / 2);
    return {static_cast<int>(c.x) - hw, static_cast<int>(c.y) - hh, static_cast<int>(c.x) + hw,
            static_cast<int>(c.y) + hh};
  }
  int count(const char* name, Rgb colour, int tolerance) {
    auto [x0, y0, x1, y1] = box(name);
    return canvas.count(colour, x0, y0, x1, y1, tolerance);
  }
};

TEST(ScreenDrawing, EachFighterStandsInItsSlotColourWhereItIs) {
  Game game(1);
  Canvas canvas(1600, 900);
  fe::Screen screen(*game.world, canvas.renderer(), testing::fonts());
  screen.noticeScene();
  // Into the countdown, past the opening transition: everyone is placed and
  // held at their spawn points. Drawn frame by frame, as the window does, the
  // touch controls over a fighter have stepped aside.
  for (int i = 0; i < 90; ++i) {
    screen.step(kStep);
    if (i >= 60) screen.draw(canvas.w(), canvas.h(), 0);
  }
  fe::View view = screen.view(canvas.w(), canvas.h());

  const struct {
    const char* tag;
    Rgb colour;
  } slots[] = {{"Player", {0x3d, 0x7b, 0xff}},
               {"Player1", {0xff, 0x8c, 0x1a}},
               {"Player2", {0x2e, 0xcc, 0x71}},
               {"Player3", {0xe0, 0x40, 0xfb}}};
  for (auto& slot : slots) {
    GameObject* fighter = game.world->findWithTag(slot.tag);
    ASSERT_NE(fighter, nullptr) << slot.tag;
    fe::P at = view.world(fighter->position());
    int halfW = static_cast<int>(view.ppu * 0.7f), halfH = static_cast<int>(view.ppu * 1.2f);
    auto around = [&](Rgb colour) {
      return canvas.count(colour, static_cast<int>(at.x) - halfW, static_cast<int>(at.y) - halfH,
                          static_cast<int>(at.x) + halfW, static_cast<int>(at.y) + halfH);
    };
    int own = around(slot.colour);
    EXPECT_GE(own, 60) << slot.tag << " is not drawn in its colour at (" << at.x << ", " << at.y
                       << ")";
    for (auto& other : slots) {
      if (&other == &slot) continue;
      EXPECT_LT(around(other.colour), own / 4) << slot.tag << " vs " << other.tag;
    }
  }
}

// The menu's opening transition stays shut for its first moments: the first
// frame shows only the shutters and their title, and the frames under them
// paint the menu unseen, so that it opens on the menu as it is drawn when
// nothing covers it.
TEST(ScreenDrawing, TheFirstFrameShowsOnlyTheShutTransitionAndTheMenuOpensAsDrawnUncovered) {
  constexpr int kOpen = 80;  // steps: the shutters are out of the way and hidden by then
  auto menuAt = [](bool transition, std::vector<Rgb>* first) {
    Game game(0);
    Canvas canvas(640, 360);
    fe::Screen screen(*game.world, canvas.renderer(), testing::fonts());
    screen.noticeScene();
    for (int i = 1; i <= kOpen; ++i) {
      screen.step(kStep);
      if (!transition) game.world->findByName("Transition")->setActive(false);
      canvas.clear();
      screen.draw(canvas.w(), canvas.h(), 0);
      if (i == 1 && first) *first = canvas.pixels();
    }
    return canvas.pixels();
  };
  std::vector<Rgb> first;
  const std::vector<Rgb> opened = menuAt(true, &first);
  ASSERT_EQ(first.size(), 640u * 360u);

  // The upper and lower thirds are all shutter, the middle holds the title.
  const Rgb shutter{0x0b, 0x13, 0x2b};
  int away = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x)
      if ((y < 120 || y >= 240) && !testing::near(first[y * 640 + x], shutter, 2)) ++away;
  EXPECT_EQ(away, 0) << "the first frame shows something beside the shut transition";
  const auto title = std::count_if(first.begin() + 120 * 640, first.begin() + 240 * 640, [](Rgb c) {
    return testing::near(c, {0xff, 0xd1, 0x66}, 40);
  });
  EXPECT_GT(title, 2000) << "the title on the shutters is missing";

  const std::vector<Rgb> uncovered = menuAt(false, nullptr);
  ASSERT_EQ(opened.size(), uncovered.size());
  int differing = 0;
  for (std::size_t i = 0; i < opened.size(); ++i)
    if (!testing::near(opened[i], uncovered[i], 2)) ++differing;
  EXPECT_EQ(differing, 0) << "the menu painted under the shutters differs from the menu drawn "
                             "uncovered";
  const auto dark = std::count_if(opened.begin(), opened.end(),
                                  [&](Rgb c) { return testing::near(c, shutter, 2); });
  EXPECT_LT(dark, static_cast<long>(opened.size() / 4)) << "the shutters did not open";
}

TEST(ScreenDrawing, AGreyedOutButtonLosesItsColourAndDoesNotPress) {
  MenuOnScreen menu;
  GameObject* play = menu.w.findByName("PlayButton");
  ASSERT_NE(play, nullptr);
  const Rgb face{0xef, 0x47, 0x6f};
  auto faceAndGrey = [&] {
    menu.draw();
    auto [x0, y0, x1, y1] = menu.box("PlayButton");
    int grey = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        Rgb p = menu.canvas.at(x, y);
        int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
        if (spread < 40 && p.r + p.g + p.b > 150) ++grey;
      }
    return std::make_pair(menu.canvas.count(face, x0, y0, x1, y1, 12), grey);
  };

  auto [enabledFace, enabledGrey] = faceAndGrey();
  const auto [x0, y0, x1, y1] = menu.box("PlayButton");
  const int area = (x1 - x0) * (y1 - y0);
  EXPECT_GT(enabledFace, area / 4) << "an enabled button shows its own colour";

  play->widget()->interactable = false;
  auto [disabledFace, disabledGrey] = faceAndGrey();
  EXPECT_LT(disabledFace, area / 50) << "a greyed-out button keeps its colour";
  EXPECT_GT(disabledGrey, enabledGrey + area / 4) << "a greyed-out button is not grey";

  // A greyed-out button takes no press; an enabled one does.
  fe::WindowSize window{1600, 900, 1600, 900};
  const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;  // clang 14 lambdas cannot capture bindings
  auto mouse = [&](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = cx;
    e.button.y = cy;
    menu.screen.handle(e, window);
  };
  mouse(SDL_MOUSEBUTTONDOWN);
  EXPECT_FALSE(menu.screen.controls().ui().isPressed(play->ref()));
  mouse(SDL_MOUSEBUTTONUP);
  play->widget()->interactable = true;
  mouse(SDL_MOUSEBUTTONDOWN);
  EXPECT_TRUE(menu.screen.controls().ui().isPressed(play->ref()));
}

// The ink's extent in the picture, and where the ink of its top rows lies.
struct InkBox {
  int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
  double topCentreX = 0;  // mean x of the ink in the top eighth of the box
};

InkBox inkOf(Canvas& canvas) {
  InkBox b;
  for (int y = 0; y < canvas.h(); ++y)
    for (int x = 0; x < canvas.w(); ++x)
      if (ink(canvas.at(x, y))) {
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
      }
  double sum = 0;
  int n = 0;
  for (int y = b.y0; y <= b.y0 + (b.y1 - b.y0) / 8; ++y)
    for (int x = b.x0; x <= b.x1; ++x)
      if (ink(canvas.at(x, y))) {
        sum += x;
        ++n;
      }
  b.topCentreX = n ? sum / n : 0;
  return b;
}

TEST(ShopScreen, OpensFromTheMenuWithRedPricesTheWalletCannotPay) {
  MenuOnScreen menu;
  World& w = menu.w;
  ASSERT_FALSE(w.findByName("ShopPanel")->activeInHierarchy());
  GameObject* open = w.findButton("Shop._PanelShop");
  ASSERT_NE(open, nullptr);
  w.click(*open);
  state::CoinLevels::Coin = 100;  // the pistol's 90 is payable, the dash's 270 is not
  for (int i = 0; i < 3; ++i) menu.screen.step(kStep);
  ASSERT_TRUE(w.findByName("ShopPanel")->activeInHierarchy());
  EXPECT_FALSE(w.findByName("ShopPage1")->activeInHierarchy()) << "the first page shows";

  menu.draw();
  const Rgb red{255, 0, 0}, white{255, 255, 255}, gold{0xf2, 0xc2, 0x30};
  EXPECT_GT(menu.count("DashPrice", red, 30), 40);
  EXPECT_EQ(menu.count("PastolPrice", red, 30), 0);
  EXPECT_GT(menu.count("PastolPrice", white, 10), 40);
  EXPECT_GT(menu.count("PastolPriceIcon", gold, 12), 60) << "a coin beside the price";
  EXPECT_GT(menu.count("PastolGoldIcon", gold, 12), 200) << "the gold pistol's picture";
}

TEST(ScreenText, ArabicIsShapedAndLaidOutRightToLeft) {
  Canvas canvas(600, 200);
  fe::TextRenderer text(canvas.renderer(), testing::fonts());
  fe::Gfx gfx(canvas.renderer());
  fe::TextStyle style;
  style.px = 72;
  style.outline = 0;
  auto drawn = [&](const std::string& s) {
    canvas.clear();
    text.draw(gfx, s, style, 300, 100);
    return inkOf(canvas);
  };

  // Alef (tall, first in logical order) then three behs (short): the tall
  // stroke must end up at the right-hand end.
  const std::string alefThenBehs = "\u0627\u0628\u0628\u0628";
  InkBox word = drawn(alefThenBehs);
  ASSERT_GT(word.x1, word.x0);
  EXPECT_GT(word.topCentreX, word.x0 + (word.x1 - word.x0) * 0.75)
      << "the first letter is not on the right";

  // The same with a short Latin word after it: the Arabic run stays right to
  // left and the paragraph puts the Latin word on its left.
  InkBox mixed = drawn("\u0627\u0628\u0628 ace");
  EXPECT_GT(mixed.topCentreX, mixed.x0 + (mixed.x1 - mixed.x0) * 0.8);

  // Joined letters take their connected forms, narrower than three lone ones.
  SDL_Point joined = text.measure("\u0628\u0628\u0628", style);
  SDL_Point alone = text.measure("\u0628", style);
  EXPECT_LT(joined.x, alone.x * 3 * 3 / 4) << "the letters were not joined";
}

TEST(ScreenText, ThisSdlTtfCanShapeRightToLeft) { EXPECT_EQ(fe::rightToLeftProblem(), ""); }

TEST(Screenshot, WritesWhatTheRendererShowsAndReadsBackTheSame) {
  Game game(1);
  Canvas canvas(640, 360);
  fe::Screen screen(*game.world, canvas.renderer(), testing::fonts());
  screen.noticeScene();
  for (int i = 0; i < 30; ++i) screen.step(kStep);
  screen.draw(canvas.w(), canvas.h(), 0);

  testing::TempFolder tmp("brawl-shot-");
  std::string error;
  ASSERT_TRUE(fe::saveScreenshot(canvas.renderer(), tmp.path() / "shot.png", &error)) << error;
  auto image = fe::readPng(tmp.path() / "shot.png", &error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->w, canvas.w());
  ASSERT_EQ(image->h, canvas.h());
  int differing = 0;
  for (int y = 0; y < canvas.h(); ++y)
    for (int x = 0; x < canvas.w(); ++x) {
      Rgb want = canvas.at(x, y);
      const std::uint8_t* got = &image->rgb[(static_cast<std::size_t>(y) * image->w + x) * 3];
      if (got[0] != want.r || got[1] != want.g || got[2] != want.b) ++differing;
    }
  EXPECT_EQ(differing, 0);

  // A folder that is not there: false and a reason, no file.
  EXPECT_FALSE(fe::saveScreenshot(canvas.renderer(), tmp.path() / "none" / "shot.png", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fe::readPng(tmp.path() / "none" / "shot.png", &error));
  tmp.write("not.png", "not a picture");
  error.clear();
  EXPECT_FALSE(fe::readPng(tmp.path() / "not.png", &error));
  EXPECT_FALSE(error.empty());
}

TEST(ScreenWindow, WindowPointsMapOntoTheLetterboxedCanvas) {
  const struct {
    fe::WindowSize size;
    float x, y;
    Vec2 canvas;
  } cases[] = {
      {{1600, 900, 1600, 900}, 800, 450, {0, 0}},
      {{1600, 900, 1600, 900}, 0, 0, {-800, 450}},
      // A tall window: bars above and below, the picture 1000 x 562 in the middle.
      {{1000, 1000, 1000, 1000}, 1000, 219, {800, 450}},
      // High-density output (twice the pixels): the same canvas point.
      {{800, 450, 1600, 900}, 400, 225, {0, 0}},
      {{800, 450, 1600, 900}, 800, 450, {800, -450}},
  };
  for (auto& c : cases) {
    Vec2 p = fe::windowToCanvas(c.size, c.x, c.y);
    EXPECT_NEAR(p.x, c.canvas.x, 2.0f) << c.size.windowW << "x" << c.size.windowH;
    EXPECT_NEAR(p.y, c.canvas.y, 2.0f) << c.size.windowW << "x" << c.size.windowH;
  }
}

}  // namespace
}  // namespace brawl
