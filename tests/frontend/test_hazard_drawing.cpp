// The arena hazards on screen, drawn into SDL's software renderer: a saw
// shows the turn its component gives it (not a turn of its own), and a fixed
// gun keeps its mount below whichever way it faces.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/gfx.h"
#include "frontend/shapes.h"
#include "frontend_fixture.h"

namespace brawl {
namespace {

constexpr int kSize = 240;
constexpr float kPpu = 60.0f;

struct Sketch {
  testing::Canvas canvas{kSize, kSize};
  fe::Gfx g{canvas.renderer()};

  // Draws `shape` of `size` units at the centre, turned by `radians`.
  void draw(const char* shape, Vec2 size, float radians, double time = 0.0) {
    canvas.clear();
    fe::ShapeContext c;
    c.time = time;
    c.size = size;
    c.pixelsPerUnit = kPpu;
    c.outline = 2.0f;
    const fe::Affine m = fe::Affine::translate(kSize / 2.0f, kSize / 2.0f) *
                         fe::Affine::scaling(kPpu, -kPpu) * fe::Affine::rotate(radians);
    ASSERT_TRUE(fe::drawShape(g, m, shape, fe::RGBA{255, 255, 255, 255}, c, SceneLook{}));
    g.flush();
  }
  std::vector<int> pixels() {
    std::vector<int> out;
    for (int y = 0; y < kSize; y += 2)
      for (int x = 0; x < kSize; x += 2) {
        const testing::Rgb p = canvas.at(x, y);
        out.push_back((p.r << 16) | (p.g << 8) | p.b);
      }
    return out;
  }
  // Lit pixels in the rows [y0, y1).
  int litRows(int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kSize; ++x) {
        const testing::Rgb p = canvas.at(x, y);
        n += p.r + p.g + p.b > 60;
      }
    return n;
  }
};

TEST(FixtureDrawing, ASawShowsItsOwnRotationWhateverTheClock) {
  Sketch s;
  s.draw("saw", {2.0f, 2.0f}, 0.0f, 0.0);
  const std::vector<int> still = s.pixels();
  s.draw("saw", {2.0f, 2.0f}, 0.0f, 3.7);
  EXPECT_EQ(s.pixels(), still) << "time alone does not turn it";
  s.draw("saw", {2.0f, 2.0f}, 0.11f, 0.0);
  EXPECT_NE(s.pixels(), still) << "its rotation does";
}

TEST(FixtureDrawing, AFixedGunKeepsItsMountBelowWhicheverWayItFaces) {
  // The mount fills the lowest fifth of the picture; a gun merely turned
  // round would carry it to the top.
  const int band = static_cast<int>(0.9f * kPpu * 0.2f);
  const int bottom = kSize / 2 + static_cast<int>(0.9f * kPpu / 2);
  for (const char* gun : {"launcher", "turret"}) {
    SCOPED_TRACE(gun);
    Sketch s;
    s.draw(gun, {1.8f, 0.9f}, 0.0f);
    const int right = s.litRows(bottom - band, bottom + 3);
    s.draw(gun, {1.8f, 0.9f}, 3.14159265f);
    const int left = s.litRows(bottom - band, bottom + 3);
    EXPECT_GT(right, 300);
    EXPECT_NEAR(left, right, right / 5);
  }
}

}  // namespace
}  // namespace brawl
