// What keeps drawing cheap, read back from SDL's software renderer: a frame
// that shows nothing new is not drawn again but one whose text changed is,
// pictures kept in textures are drawn again only for a new key and look as
// drawn straight, made sounds come back from the cache only for the same
// generator version, and the frame statistics' percentiles.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frontend/frame_stats.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/picture.h"
#include "frontend/raster.h"
#include "frontend/screen.h"
#include "frontend/sound_cache.h"
#include "frontend_fixture.h"

namespace brawl {
namespace {

using testing::Canvas, testing::Rgb;

// `paint` drawn through a Gfx of its own into the viewport `vp`; with
// `ownFill` off its triangles go through SDL's software renderer.
template <class Paint>
void drawIn(Canvas& canvas, SDL_Rect vp, Paint& paint, bool ownFill = true) {
  fe::Gfx g(canvas.renderer());
  g.setOwnFill(ownFill);
  SDL_RenderSetViewport(canvas.renderer(), &vp);
  paint(g);
  g.flush();
  SDL_RenderSetViewport(canvas.renderer(), nullptr);
}

// A 50x50 picture composed at (100, 20) and its shapes drawn straight at
// (20, 20), to compare pixel by pixel.
template <class Paint>
void composeBesideStraight(Canvas& canvas, fe::CachedPicture& picture, Paint& paint) {
  fe::Gfx frame(canvas.renderer());
  picture.compose(frame, 100, 20);
  frame.flush();
  drawIn(canvas, SDL_Rect{20, 20, 50, 50}, paint);
}

// Our own triangle fill against SDL's software renderer, each in a viewport
// of its own over the same ground: soft rims at fractions of a pixel,
// see-through shapes over each other, a glow's gradient, a clip rect through
// a shape and shapes reaching out of the viewport.
TEST(TriangleFill, FillsAsSdlsSoftwareRendererDoes) {
  Canvas canvas(260, 110);
  SDL_SetRenderDrawColor(canvas.renderer(), 90, 140, 200, 255);
  SDL_RenderClear(canvas.renderer());
  std::uint64_t filled = 0;
  auto paint = [&](fe::Gfx& g) {
    g.tri({10.3f, 8.7f}, {60.6f, 20.2f}, {18.1f, 55.5f}, fe::RGBA{230, 200, 40, 255});
    g.circle({60.4f, 35.6f}, 18.3f, fe::RGBA{200, 30, 60, 140});
    g.quad({50, 40}, {95, 48}, {90, 80}, {45, 75}, fe::RGBA{20, 220, 90, 200});
    g.rect(5.5f, 60.25f, 30.5f, 20.5f, fe::RGBA{250, 250, 250, 100});
    g.radial({30, 85}, 18, fe::RGBA{255, 240, 180, 255}, fe::RGBA{255, 120, 0, 0});
    g.tri({80, 85}, {130, 95}, {75, 140}, fe::RGBA{10, 10, 40, 220});  // out of the viewport
    g.flush();
    SDL_Rect clip{80, 0, 20, 30};
    SDL_RenderSetClipRect(g.renderer(), &clip);
    g.circle({85, 12}, 10, fe::RGBA{250, 250, 120, 180});
    g.flush();
    SDL_RenderSetClipRect(g.renderer(), nullptr);
    filled += g.trianglesFilled();
  };
  drawIn(canvas, SDL_Rect{10, 5, 100, 100}, paint, false);
  EXPECT_EQ(filled, 0u) << "SDL filled them";
  drawIn(canvas, SDL_Rect{140, 5, 100, 100}, paint);
  EXPECT_GT(filled, 100u) << "ours filled them";

  int differing = 0, worst = 0;
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 120; ++x) {
      Rgb sdl = canvas.at(x, y), ours = canvas.at(x + 130, y);
      int d =
          std::max({std::abs(sdl.r - ours.r), std::abs(sdl.g - ours.g), std::abs(sdl.b - ours.b)});
      worst = std::max(worst, d);
      differing += d > 2;
    }
  EXPECT_EQ(differing, 0) << "pixels that differ by more than 2 of 255 (worst " << worst << ")";
  // Nothing outside the viewport or the clip.
  for (auto [x, y] : {std::pair{245, 100}, {245, 50}, {230, 107}, {217, 13}})
    EXPECT_TRUE(testing::near(canvas.at(x, y), Rgb{90, 140, 200}, 0)) << "at " << x << ", " << y;
  EXPECT_FALSE(testing::near(canvas.at(228, 15), Rgb{90, 140, 200}, 20)) << "the clipped circle";
}

// A kept picture blended into a frame by our own copy against SDL's blit of
// the same pixels: rows of clear, opaque and see-through runs of every
// length, so that runs split at any column and a row ends anywhere.
TEST(KeptPictureCopy, BlendsAsSdlsBlitDoes) {
  constexpr int kW = 37, kH = 24;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int y = 0; y < kH; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
    for (int x = 0; x < kW;) {
      const int run = 1 + static_cast<int>(next() >> 28) % (y + 1);
      const Uint32 kind = next() >> 30;
      for (int i = 0; i < run && x < kW; ++i, ++x) {
        const Uint32 a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + (next() >> 24) % 254;
        row[x] = a << 24 | (next() >> 8);
      }
    }
  }
  fe::KeptPixels kept(picture);
  auto frame = [&] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW + 8, kH + 8, 32, SDL_PIXELFORMAT_RGB888);
    std::uint32_t ground = 777;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
            (ground = ground * 1664525u + 1013904223u) >> 8;
    return s;
  };
  SDL_Surface* ours = frame();
  SDL_Surface* sdl = frame();
  const SDL_Rect clip{0, 0, ours->w, ours->h};
  ASSERT_TRUE(fe::copyPixels(ours, clip, kept, SDL_Point{5, 3}, SDL_BLENDMODE_BLEND,
                             SDL_Color{255, 255, 255, 255}));
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
  SDL_Rect at{5, 3, kW, kH};
  ASSERT_EQ(SDL_BlitSurface(picture, nullptr, sdl, &at), 0);
  int differing = 0;
  for (int y = 0; y < ours->h; ++y)
    for (int x = 0; x < ours->w; ++x) {
      auto px = [x, y](SDL_Surface* s) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] &
               0xffffffu;
      };
      differing += px(ours) != px(sdl);
    }
  EXPECT_EQ(differing, 0);
  SDL_FreeSurface(ours);
  SDL_FreeSurface(sdl);
}

TEST(FrameRecording, AFrameIsDrawnAgainOnlyWhenWhatItShowsChanged) {
  Canvas canvas(64, 64);
  fe::Gfx g(canvas.renderer());
  g.setRecording(true);
  // A texture at a fixed place: only its version tells its pictures apart.
  SDL_Texture* t = SDL_CreateTexture(canvas.renderer(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STATIC, 4, 4);
  ASSERT_NE(t, nullptr);
  auto frame = [&](fe::RGBA fill, float x, std::uint64_t textureVersion) {
    g.rect(x, 10, 20, 20, fill);
    g.flush();
    g.copy(t, SDL_FRect{40, 40, 4, 4}, fe::RGBA{}, textureVersion);
    bool changed = g.changed();
    g.discard();
    return changed;
  };
  const fe::RGBA red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  ASSERT_TRUE(frame(red, 10, 1)) << "the first frame";
  const struct {
    const char* what;
    fe::RGBA fill;
    float x;
    std::uint64_t version;
    bool changed;
  } cases[] = {
      {"the same again", red, 10, 1, false},         {"another colour", blue, 10, 1, true},
      {"back, unchanged since", blue, 10, 1, false}, {"moved by a pixel", blue, 11, 1, true},
      {"the texture redrawn", blue, 11, 2, true},    {"nothing moved", blue, 11, 2, false},
  };
  for (const auto& c : cases) EXPECT_EQ(frame(c.fill, c.x, c.version), c.changed) << c.what;
  SDL_DestroyTexture(t);
}

TEST(FrameRecording, ARecordedFrameDrawsNothingUntilSubmitted) {
  Canvas canvas(64, 64);
  fe::Gfx g(canvas.renderer());
  g.setRecording(true);
  g.rect(0, 0, 64, 64, fe::RGBA{0, 255, 0, 255});
  g.flush();
  EXPECT_TRUE(testing::near(canvas.at(32, 32), Rgb{0, 0, 0}, 0));
  g.submit();
  EXPECT_TRUE(testing::near(canvas.at(32, 32), Rgb{0, 255, 0}, 0));
}

TEST(FrameRecording, AStillArenaIsNotDrawnAgainButChangedTextIs) {
  testing::Game game(1);
  Canvas canvas(640, 360);
  fe::Screen screen(*game.world, canvas.renderer(), testing::fonts());
  screen.noticeScene();
  for (int i = 0; i < 30; ++i) screen.step(1.0 / 60.0);
  auto recorded = [&] {
    bool changed = screen.record(canvas.w(), canvas.h(), 0);
    screen.submit();
    return changed;
  };
  recorded();
  EXPECT_FALSE(recorded()) << "nothing stepped, nothing moved";

  // A screen text changes while nothing else does: that frame is drawn.
  GameObject* label = nullptr;
  for (GameObject* o : fe::screenWidgets(*game.world))
    if (o->widget()->kind == WidgetKind::Text && !o->widget()->text.empty()) label = o;
  ASSERT_NE(label, nullptr) << "the arena shows no text";
  label->widget()->text += "9";
  EXPECT_TRUE(recorded());
  EXPECT_FALSE(recorded());
}

TEST(CachedPictures, DrawnAgainOnlyForANewKeyOrSizeAndComposedAsDrawnStraight) {
  Canvas canvas(200, 100);
  auto paint = [](fe::Gfx& g) {
    g.rect(0, 0, 50, 50, fe::RGBA{200, 40, 40, 255});
    g.circle({25, 25}, 10, fe::RGBA{20, 200, 60, 255});
  };
  fe::CachedPicture picture;
  ASSERT_TRUE(picture.stale(7, 50, 50));
  ASSERT_TRUE(picture.redraw(canvas.renderer(), 7, 50, 50, paint));
  const std::uint64_t first = picture.version();
  EXPECT_FALSE(picture.stale(7, 50, 50));
  EXPECT_TRUE(picture.stale(8, 50, 50)) << "a new key";
  EXPECT_TRUE(picture.stale(7, 51, 50)) << "a new size";
  ASSERT_TRUE(picture.redraw(canvas.renderer(), 8, 50, 50, paint));
  EXPECT_NE(picture.version(), first);

  // The picture at (100, 20) and the same shapes drawn straight at (20, 20).
  composeBesideStraight(canvas, picture, paint);
  for (auto [x, y] : {std::pair{5, 5}, {25, 25}, {25, 16}, {45, 40}})
    EXPECT_TRUE(testing::near(canvas.at(100 + x, 20 + y), canvas.at(20 + x, 20 + y), 2))
        << "at " << x << ", " << y;
}

// One-colour pictures (clouds, stars, the controls' pads) gather alpha where
// their shapes overlap, and come out as the shapes drawn straight, also with
// a renderer that blends only straight colours.
TEST(CachedPictures, OneColourPicturesComeOutAsTheirOverlappingShapesDrawnStraight) {
  Canvas canvas(200, 100);
  const fe::RGBA ink{240, 220, 160, 128};
  auto paint = [&](fe::Gfx& g) {
    g.circle({20, 25}, 14, ink);
    g.circle({32, 25}, 14, ink);
  };
  fe::CachedPicture picture;
  ASSERT_TRUE(picture.redrawInk(canvas.renderer(), 1, 50, 50, ink, paint));
  composeBesideStraight(canvas, picture, paint);
  for (auto [x, y] : {std::pair{10, 25}, {26, 25}, {40, 25}, {26, 45}})
    EXPECT_TRUE(testing::near(canvas.at(100 + x, 20 + y), canvas.at(20 + x, 20 + y), 3))
        << "at " << x << ", " << y;
  EXPECT_FALSE(testing::near(canvas.at(126, 45), canvas.at(126, 25), 20)) << "the overlap shows";

  // A kept circle, put in with its colour's alpha, against the same circle drawn straight.
  canvas.clear();
  fe::KeptShapes kept;
  fe::Gfx g(canvas.renderer());
  const fe::RGBA pad{255, 255, 255, 90};
  kept.circle(g, {140.5f, 50.25f}, 30, pad);
  g.circle({50.5f, 50.25f}, 30, pad);
  g.flush();
  for (auto [x, y] : {std::pair{0, 0}, {20, 10}, {-29, 0}, {0, 33}})
    EXPECT_TRUE(testing::near(canvas.at(140 + x, 50 + y), canvas.at(50 + x, 50 + y), 3))
        << "at " << x << ", " << y;
}

// An opaque convex outline is one grown polygon: it covers what a capsule
// along each of its edges covered, rounded corners included.
TEST(Outlines, AConvexOutlineCoversWhatItsEdgeCapsulesDid) {
  Canvas canvas(200, 100);
  const fe::RGBA fill{200, 60, 60, 255}, ink{20, 18, 30, 255};
  const float ow = 4;
  auto shape = [](float dx) {
    return std::vector<fe::P>{{dx + 20, 20}, {dx + 80, 30}, {dx + 70, 80}, {dx + 25, 70}};
  };
  fe::Gfx g(canvas.renderer());
  SDL_SetRenderDrawColor(canvas.renderer(), 90, 140, 200, 255);
  SDL_RenderClear(canvas.renderer());
  std::vector<fe::P> grown = shape(0), capsules = shape(100);
  g.outlinedPoly(grown.data(), 4, ow, fill, ink);
  for (int i = 0; i < 4; ++i) g.capsule(capsules[i], capsules[(i + 1) % 4], ow, ink);
  g.poly(capsules.data(), 4, fill);
  g.flush();
  int differing = 0;
  for (int y = 10; y < 90; ++y)
    for (int x = 10; x < 95; ++x)
      differing += !testing::near(canvas.at(x, y), canvas.at(x + 100, y), 60);
  EXPECT_LT(differing, 12) << "pixels that differ much, of 6800";
  // Just outside a corner, by less than the outline's width: ink on both.
  EXPECT_TRUE(testing::near(canvas.at(17, 18), Rgb{20, 18, 30}, 40));
  EXPECT_TRUE(testing::near(canvas.at(117, 18), Rgb{20, 18, 30}, 40));
}

TEST(SoundCache, MadeOnceAndKeptByClipRateAndGeneratorVersion) {
  testing::TempFolder dir("brawl-sounds-");
  const std::filesystem::path file = fe::soundCacheFile(dir.path(), "punch", 44100);
  const struct {
    const char* what;
    std::filesystem::path other;
  } keys[] = {
      {"another generator version",
       fe::soundCacheFile(dir.path(), "punch", 44100, fe::kSoundGeneratorVersion + 1)},
      {"another rate", fe::soundCacheFile(dir.path(), "punch", 48000)},
      {"another clip", fe::soundCacheFile(dir.path(), "punch2", 44100)},
      {"16-bit samples",
       fe::soundCacheFile(dir.path(), "punch", 44100, fe::kSoundGeneratorVersion, 2)},
      {"a clip that only differs in a character the file name cannot hold",
       fe::soundCacheFile(dir.path(), "punch/", 44100)},
  };
  for (const auto& k : keys) EXPECT_NE(k.other, file) << k.what;

  int made = 0;
  auto make = [&] {
    ++made;
    return std::vector<float>{0.25f, -0.5f, 1.0f};
  };
  EXPECT_EQ(fe::cachedSamples<float>(dir.path(), "punch", 44100, make), make());
  made = 0;
  EXPECT_EQ(fe::cachedSamples<float>(dir.path(), "punch", 44100, make),
            (std::vector<float>{0.25f, -0.5f, 1.0f}));
  EXPECT_EQ(made, 0) << "read back, not made again";

  // A file cut short is made again (and stored whole).
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 2);
  EXPECT_EQ(fe::cachedSamples<float>(dir.path(), "punch", 44100, make).size(), 3u);
  EXPECT_EQ(made, 1);
  made = 0;
  fe::cachedSamples<float>(dir.path(), "punch", 44100, make);
  EXPECT_EQ(made, 0);
  // Without a cache folder the samples are only made.
  fe::cachedSamples<float>(std::nullopt, "punch", 44100, make);
  EXPECT_EQ(made, 1);
}

TEST(FrameStats, NearestRankPercentiles) {
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  const struct {
    const char* what;
    std::vector<double> values;
    fe::Spread want;
  } cases[] = {
      {"none", {}, {0, 0, 0}},
      {"one", {4}, {4, 4, 4}},
      {"unsorted", {3, 1, 2}, {2, 3, 3}},
      {"a hundred", hundred, {50, 99, 100}},
  };
  for (const auto& c : cases) {
    fe::Spread s = fe::spreadOf(c.values);
    EXPECT_EQ(s.median, c.want.median) << c.what;
    EXPECT_EQ(s.p99, c.want.p99) << c.what;
    EXPECT_EQ(s.max, c.want.max) << c.what;
  }
  fe::FrameStats stats;
  stats.add({.update = 0.001, .render = 0.002, .present = 0.001, .cpu = 0.004});
  stats.add({.update = 0.001, .render = 0.015, .present = 0.002, .cpu = 0.020});
  stats.add({.drawn = false});
  const std::string report = stats.report(123);
  EXPECT_NE(report.find("3 frames, first frame at 123 ms"), std::string::npos) << report;
  EXPECT_NE(report.find("frames over 16.7 ms: 1 of main-thread work, 1 of process CPU"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("frames not drawn (nothing moved): 1"), std::string::npos) << report;
}

}  // namespace
}  // namespace brawl
