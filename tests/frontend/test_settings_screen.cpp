// The settings on screen: the Arabic menu mirrored (the arena's controls are
// not), the rate prompt's stars drawn filled from the left, and the
// soundtrack's bus keeping its arrangements in step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/hud.h"
#include "frontend/music.h"
#include "frontend/screen.h"
#include "frontend/sound_file.h"
#include "frontend/soundtrack.h"
#include "frontend_fixture.h"
#include "state/keys.h"

namespace brawl {
namespace {

using testing::Canvas;
using testing::Rgb;
using Game = testing::Game;

constexpr double kFrame = 1.0 / 60.0;

// The menu as a returning player with these stored values sees it.
void openMenu(Game& game, fe::Screen& screen, int language, int visits = 0) {
  keys::write(game.world->prefs(), keys::Lanugue, language);
  keys::write(game.world->prefs(), keys::LanugueStart, 1);
  keys::write(game.world->prefs(), keys::TimeRate, visits);
  game.world->loadSceneNow(0);
  screen.noticeScene();
  for (int i = 0; i < 90; ++i) screen.step(kFrame);  // past the opening transition
}

// Pixels of `colour` in a widget's rectangle as drawn.
int inWidget(Canvas& canvas, fe::Screen& screen, GameObject& o, Rgb colour) {
  fe::View view = screen.view(canvas.w(), canvas.h());
  fe::WidgetRect r = fe::widgetRect(o);
  fe::P c = view.canvas(r.center);
  int hw = static_cast<int>(r.size.x * view.canvasScale / 2),
      hh = static_cast<int>(r.size.y * view.canvasScale / 2);
  return canvas.count(colour, static_cast<int>(c.x) - hw, static_cast<int>(c.y) - hh,
                      static_cast<int>(c.x) + hw, static_cast<int>(c.y) + hh, 12);
}

TEST(SettingsScreen, ArabicMirrorsTheMenuButNeitherTheArenaControlsNorAnUnknownLanguage) {
  struct Case {
    int language;
    bool mirrored;
  };
  for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.language);
    Game game(0);
    Canvas canvas(800, 450);
    fe::Screen screen(*game.world, canvas.renderer(), testing::fonts());
    openMenu(game, screen, c.language);
    GameObject& shop = *game.world->findByName("ShopButton");
    float side = c.mirrored ? 1.0f : -1.0f;
    EXPECT_EQ(fe::widgetRect(shop).center.x, side * 640.0f);
    EXPECT_EQ(fe::widgetRect(*game.world->findByName("PlayButton")).center.x, 0.0f);
    canvas.clear();
    screen.draw(canvas.w(), canvas.h(), 0);
    // The shop's face is where the layout puts it, and where it does not: nothing.
    const Rgb face{0x11, 0x8a, 0xb2};
    fe::View view = screen.view(canvas.w(), canvas.h());
    auto facePixelsAt = [&](float x) {
      fe::P p = view.canvas({x, 330});
      return canvas.count(face, static_cast<int>(p.x) - 40, static_cast<int>(p.y) - 15,
                          static_cast<int>(p.x) + 40, static_cast<int>(p.y) + 15, 12);
    };
    EXPECT_GT(facePixelsAt(side * 640), 400);
    EXPECT_EQ(facePixelsAt(-side * 640), 0);

    // An arena: the pause button follows the layout, the thumbs' controls stay.
    game.world->loadSceneNow(1);
    screen.noticeScene();
    screen.step(kFrame);
    EXPECT_EQ(fe::widgetRect(*game.world->findByName("Joystick")).center.x, -600.0f);
    EXPECT_EQ(fe::widgetRect(*game.world->findByName("JumpButton")).center.x, 460.0f);
    EXPECT_EQ(fe::widgetRect(*game.world->findByName("PauseButton")).center.x, -side * 730.0f);
  }
}

TEST(SettingsScreen, ChosenStarsAreDrawnFilledFromTheLeft) {
  Game game(0);
  Canvas canvas(1600, 900);
  fe::Screen screen(*game.world, canvas.renderer(), testing::fonts());
  openMenu(game, screen, 0, 10);
  ASSERT_TRUE(game.world->findByName("RatePanel")->activeSelf());
  ASSERT_TRUE(game.world->callOperation(nullptr, "RateGame.Star4"));
  canvas.clear();
  screen.draw(canvas.w(), canvas.h(), 0);
  const Rgb gold{0xff, 0xd1, 0x66};
  for (int i = 1; i <= 5; ++i) {
    GameObject& star = *game.world->findByName("RateStar" + std::to_string(i) + "Picture");
    int golden = inWidget(canvas, screen, star, gold);
    if (i <= 4)
      EXPECT_GT(golden, 1500) << "star " << i;
    else
      EXPECT_EQ(golden, 0) << "star " << i;
  }
}

// ---- the soundtrack, and the music bus fed by hand (no sound device)

constexpr int kRate = 11025;

TEST(SettingsMusic, BothArrangementsLoopSeamlesslyAtTheSameLengthAndLevel) {
  std::vector<float> main = fe::composeMusic("music_main", kRate);
  std::vector<float> brk = fe::composeMusic("music_break", kRate);
  ASSERT_EQ(main.size(), brk.size());
  EXPECT_NEAR(main.size() / 2.0 / kRate, 38.4, 0.01);  // 16 bars at 100 beats a minute
  for (auto* s : {&main, &brk}) {
    double sum = 0, peak = 0, biggestStep = 0;
    std::size_t n = s->size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
      sum += (*s)[2 * i] * (*s)[2 * i];
      peak = std::max(peak, static_cast<double>(std::fabs((*s)[2 * i])));
      if (i > 0)
        biggestStep =
            std::max(biggestStep, static_cast<double>(std::fabs((*s)[2 * i] - (*s)[2 * i - 2])));
    }
    double rms = std::sqrt(sum / n);
    EXPECT_LT(peak, 0.95);
    EXPECT_GT(rms, 0.08);
    EXPECT_LT(rms, 0.3);
    // From the last sample round to the first is a step like any other.
    EXPECT_LE(std::fabs((*s)[0] - (*s)[2 * n - 2]), biggestStep);
  }
}

// The bus plays the build's files of both arrangements.
TEST(SettingsMusic, TheBusCrossfadesBetweenArrangementsOnOneClockAndPausesInPlace) {
  const int rate = fe::kSoundRate;
  std::vector<std::string> said;
  fe::MusicBus bus(rate, 2, false, std::filesystem::path(BRAWL_SOUNDS_DIR),
                   [&](const std::string& line) { said.push_back(line); });
  bus.prepare("music_main");
  bus.prepare("music_break");
  ASSERT_TRUE(bus.ready("music_main") && bus.ready("music_break"));
  // The break as its file decodes, read on its own.
  std::string why;
  auto bytes = fe::readSoundFile(fe::soundFile(BRAWL_SOUNDS_DIR, "music_break"), &why);
  ASSERT_TRUE(bytes) << why;
  auto brk = fe::SoundStream::open(std::move(*bytes), &why);
  ASSERT_TRUE(brk) << why;
  std::vector<std::int16_t> out;
  auto play = [&](int frames) {
    out.assign(static_cast<std::size_t>(frames) * 2, 0);
    bus.mix(out.data(), frames);
  };

  bus.setLayers({{"music_main", 1.0f}, {"music_break", 0.0f}});
  play(rate);  // one second: the main arrangement fading in
  EXPECT_EQ(bus.position(), static_cast<std::uint64_t>(rate));
  double energy = 0;
  for (auto v : out) energy += std::abs(v);
  EXPECT_GT(energy / out.size(), 200.0);

  // Over to the break: after the fade the bus plays it at the same clock,
  // round the end of the loop into its start too.
  bus.setLayers({{"music_main", 0.0f}, {"music_break", 1.0f}});
  play(rate);
  for (std::uint64_t at : {bus.position(), brk->frames() - 32}) {
    if (at != bus.position()) play(static_cast<int>(at - bus.position()));
    play(64);
    std::vector<float> l(64), r(64);
    float* planes[2] = {l.data(), r.data()};
    ASSERT_TRUE(brk->read(at, planes, 64));
    for (int f = 0; f < 64; ++f) {
      ASSERT_NEAR(out[2 * f], l[f] * 0.5f * 32767.0f, 1.0) << "frame " << at + f;
      ASSERT_NEAR(out[2 * f + 1], r[f] * 0.5f * 32767.0f, 1.0) << "frame " << at + f;
    }
  }

  bus.setPaused(true);
  const std::uint64_t at = bus.position();
  play(rate);
  EXPECT_EQ(bus.position(), at);
  for (auto v : out) ASSERT_EQ(v, 0);
  bus.setPaused(false);

  // Nothing asked for: the layers fade out and the clock starts again.
  bus.setLayers({});
  play(rate);
  EXPECT_EQ(bus.position(), 0u);
  EXPECT_TRUE(said.empty()) << said.front();
}

}  // namespace
}  // namespace brawl
