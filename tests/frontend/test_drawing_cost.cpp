// What keeps drawing cheap, read back from SDL's software renderer: a frame
// that shows nothing new is not drawn again but one whose text changed is,
// pictures kept in textures are drawn again only for a new key and look as
// drawn straight (their texture holding the very pixels our copies put in),
// and the frame statistics' percentiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/frame_stats.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/picture.h"
#include "frontend/raster.h"
#include "frontend/screen.h"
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

// A see-through shape in one colour filled whole (its rows blended four
// pixels at a time) and a column at a time (a pixel at a time) comes out the
// same to the bit, over a ground of every colour and at every alpha.
TEST(TriangleFill, SeeThroughRowsAsWholeAsAColumnAtATime) {
  constexpr int kW = 61, kH = 40;
  auto ground = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    std::uint32_t seed = 4242;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
            (seed = seed * 1664525u + 1013904223u) >> 8;
    return s;
  };
  for (Uint8 alpha : {Uint8{1}, Uint8{77}, Uint8{128}, Uint8{200}, Uint8{254}}) {
    SCOPED_TRACE(static_cast<int>(alpha));
    const SDL_Color c{250, 3, 131, alpha};
    const SDL_Vertex v[] = {{{1.5f, 2.2f}, c, {}},
                            {{59.7f, 9.1f}, c, {}},
                            {{22.4f, 38.8f}, c, {}},
                            {{58.0f, 37.0f}, c, {}}};
    const int idx[] = {0, 1, 2, 1, 3, 2};
    SDL_Surface* whole = ground();
    SDL_Surface* columns = ground();
    fe::TriangleFill fill;
    fill.fill(whole, SDL_Rect{0, 0, kW, kH}, SDL_Point{0, 0}, v, 4, idx, 6);
    for (int x = 0; x < kW; ++x)
      fill.fill(columns, SDL_Rect{x, 0, 1, kH}, SDL_Point{0, 0}, v, 4, idx, 6);
    SDL_Surface* untouched = ground();
    int differing = 0, blended = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        auto px = [x, y](SDL_Surface* s) {
          return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
        };
        differing += px(whole) != px(columns);
        blended += (px(whole) & 0xffffffu) != (px(untouched) & 0xffffffu);
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(blended, kW * kH / 2);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(columns);
    SDL_FreeSurface(untouched);
  }
}

// A kept picture blended into a frame by our own copy against SDL's blit of
// the same pixels: rows of clear, opaque and see-through runs of every
// length, so that runs split at any column and a row ends anywhere; untinted
// (exactly as SDL's), tinted in alpha, colour or both (within a level of
// SDL's). Copied a column at a time (each run one pixel long) it comes out
// the same to the bit as copied whole, four pixels at a time.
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
  auto px = [](SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xffffffu;
  };
  const struct {
    SDL_Color mod;
    int levels;  // how far from SDL's a channel may be
  } cases[] = {
      {{255, 255, 255, 255}, 0}, {{255, 255, 255, 140}, 1}, {{255, 255, 255, 1}, 1},
      {{200, 90, 30, 255}, 1},   {{10, 250, 128, 77}, 1},   {{0, 0, 0, 255}, 1},
  };
  const SDL_Point at{5, 3};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.mod.r, c.mod.g, c.mod.b, c.mod.a}));
    SDL_Surface* ours = frame();
    SDL_Surface* sdl = frame();
    SDL_Surface* columns = frame();
    const SDL_Rect clip{0, 0, ours->w, ours->h};
    ASSERT_TRUE(fe::copyPixels(ours, clip, kept, at, SDL_BLENDMODE_BLEND, c.mod));
    for (int x = 0; x < columns->w; ++x)
      ASSERT_TRUE(fe::copyPixels(columns, SDL_Rect{x, 0, 1, columns->h}, kept, at,
                                 SDL_BLENDMODE_BLEND, c.mod));
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(picture, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetSurfaceAlphaMod(picture, c.mod.a);
    SDL_Rect to{at.x, at.y, kW, kH};
    ASSERT_EQ(SDL_BlitSurface(picture, nullptr, sdl, &to), 0);
    int differing = 0, unlikeColumns = 0, worst = 0;
    for (int y = 0; y < ours->h; ++y)
      for (int x = 0; x < ours->w; ++x) {
        const Uint32 o = px(ours, x, y), s = px(sdl, x, y);
        int d = 0;
        for (int shift : {0, 8, 16})
          d = std::max(d, std::abs(static_cast<int>((o >> shift) & 0xFFu) -
                                   static_cast<int>((s >> shift) & 0xFFu)));
        worst = std::max(worst, d);
        differing += d > c.levels;
        unlikeColumns += o != px(columns, x, y);
      }
    EXPECT_EQ(differing, 0) << "worst " << worst;
    EXPECT_EQ(unlikeColumns, 0);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(columns);
  }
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

// A picture is painted once, so its see-through colours are blended to the
// nearest level as a GPU blends them: a wide faint halo over a sky (a
// near-white going from alpha 56 to 0 over a warm ground) only ever lightens
// it, and each pixel is within a level of the exact blend. Floored blending,
// as the frame's own shapes get it, takes a level or two off everything the
// halo covers, and its edge shows as a ring.
TEST(CachedPictures, AFaintHaloPaintedIntoAPictureOnlyLightensTheSky) {
  Canvas canvas(120, 120);
  const fe::RGBA sky{249, 193, 128, 255}, glow{252, 245, 210, 56};
  auto halo = [&](fe::Gfx& g) {
    g.radial({60, 60}, 50, glow, fe::RGBA{glow.r, glow.g, glow.b, 0});
  };
  fe::CachedPicture picture;
  ASSERT_TRUE(
      picture.redrawOnRows(canvas.renderer(), 1, 120, 120, std::vector<fe::RGBA>(120, sky), halo));
  fe::Gfx frame(canvas.renderer());
  picture.compose(frame, 0, 0);
  frame.flush();
  int darker = 0, off = 0, lighter = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      const Rgb px = canvas.at(x, y);
      const float d =
          std::hypot(static_cast<float>(x) + 0.5f - 60, static_cast<float>(y) + 0.5f - 60);
      const float a = d < 50 ? glow.a / 255.0f * (1 - d / 50) : 0;
      const int channels[3][3] = {
          {px.r, sky.r, glow.r}, {px.g, sky.g, glow.g}, {px.b, sky.b, glow.b}};
      for (auto& [got, ground, colour] : channels) {
        darker += got < ground;
        const float exact = static_cast<float>(ground) * (1 - a) + static_cast<float>(colour) * a;
        off += std::abs(static_cast<float>(got) - exact) > 1.5f;
      }
      lighter += px.b > sky.b;
    }
  EXPECT_EQ(darker, 0) << "channels darker than the sky";
  EXPECT_EQ(off, 0) << "channels more than a level from the exact blend";
  EXPECT_GT(lighter, 3000) << "the halo shows";

  // The frame's own floored blend, for contrast: the same halo drawn straight darkens.
  canvas.clear();
  SDL_SetRenderDrawColor(canvas.renderer(), sky.r, sky.g, sky.b, 255);
  SDL_RenderClear(canvas.renderer());
  fe::Gfx straight(canvas.renderer());
  halo(straight);
  straight.flush();
  EXPECT_LT(canvas.at(60 + 45, 60).r, sky.r)
      << "floored blending no longer darkens: the picture's test shows nothing";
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

// With the software renderer a picture's pixels are kept once, as its
// texture's own: SDL blitting the texture puts in what our own copy does
// wherever the picture is opaque or clear, for a picture painted by our fill
// and for one whose drawing needs SDL (a copy of a texture with no kept
// pixels), which is drawn through SDL and read back. Where it is partly
// clear its colours are premultiplied: our copy puts it in as the shapes
// drawn straight, SDL (which blends straight colours only) a shade darker.
TEST(CachedPictures, TheTextureSdlCopiesHoldsThePixelsOurCopyPutsIn) {
  Canvas canvas(280, 100);
  SDL_Surface* stripes = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      static_cast<Uint32*>(stripes->pixels)[y * stripes->pitch / 4 + x] =
          (y + x) % 3 ? 0xff20a0e0u : 0xffe0d040u;
  SDL_Texture* tile = SDL_CreateTextureFromSurface(canvas.renderer(), stripes);
  SDL_FreeSurface(stripes);
  ASSERT_NE(tile, nullptr);
  auto ours = [](fe::Gfx& g) {
    g.rect(4, 4, 30, 20, fe::RGBA{200, 40, 40, 255});
    g.circle({30, 30}, 14.5f, fe::RGBA{20, 200, 60, 170});
  };
  auto needsSdl = [&](fe::Gfx& g) {
    g.copy(tile, SDL_FRect{6, 6, 32, 24}, fe::RGBA{255, 255, 255, 255}, 1);
    g.circle({30, 30}, 14.5f, fe::RGBA{20, 200, 60, 255});
  };
  for (bool sdl : {false, true}) {
    SCOPED_TRACE(sdl ? "drawn through SDL" : "painted by our fill");
    canvas.clear();
    fe::CachedPicture picture;
    if (sdl)
      ASSERT_TRUE(picture.redraw(canvas.renderer(), 1, 50, 50, needsSdl));
    else
      ASSERT_TRUE(picture.redraw(canvas.renderer(), 1, 50, 50, ours));
    ASSERT_NE(picture.kept(), nullptr);
    fe::Gfx own(canvas.renderer());
    picture.compose(own, 20, 20);
    own.flush();
    fe::Gfx bySdl(canvas.renderer());
    bySdl.setOwnFill(false);
    picture.compose(bySdl, 100, 20);
    bySdl.flush();
    if (sdl)
      drawIn(canvas, SDL_Rect{180, 20, 50, 50}, needsSdl);
    else
      drawIn(canvas, SDL_Rect{180, 20, 50, 50}, ours);
    int unlikeStraight = 0, unlikeSdl = 0, edges = 0;
    for (int y = 20; y < 70; ++y)
      for (int x = 20; x < 70; ++x) {
        const Rgb mine = canvas.at(x, y), theirs = canvas.at(x + 80, y),
                  straight = canvas.at(x + 160, y);
        unlikeStraight += !testing::near(mine, straight, 3);
        // Clear or opaque, the two copies are the same to the bit.
        const SDL_Surface* kept = picture.kept()->surface();
        const Uint32 alpha =
            static_cast<const Uint32*>(kept->pixels)[(y - 20) * kept->pitch / 4 + (x - 20)] >> 24;
        if (alpha == 0 || alpha == 255)
          unlikeSdl += !testing::near(mine, theirs, 0);
        else
          ++edges;
      }
    EXPECT_EQ(unlikeStraight, 0) << "pixels unlike the shapes drawn straight, of 2500";
    EXPECT_EQ(unlikeSdl, 0) << "clear or opaque pixels unlike SDL's copy, of 2500";
    EXPECT_LT(edges, 2500 / 2);
    EXPECT_TRUE(
        testing::near(canvas.at(20 + 10, 20 + 10), sdl ? Rgb{32, 160, 224} : Rgb{200, 40, 40}, 2));
  }
  SDL_DestroyTexture(tile);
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
