#include "frontend/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/shapes.h"

namespace brawl::fe {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kInnerRatio = 0.48f;  // inner points of the star, of its radius

// The ten corners of a five-pointed star, point up, from the top clockwise.
std::array<P, 10> starCorners(P c, float r) {
  std::array<P, 10> pts;
  for (int i = 0; i < 10; ++i) {
    float a = -kPi / 2 + i * kPi / 5;
    float k = i % 2 == 0 ? r : r * kInnerRatio;
    pts[i] = {c.x + k * std::cos(a), c.y + k * std::sin(a)};
  }
  return pts;
}

// A star as a pentagon and five point triangles (it is not convex).
void star(Gfx& g, P c, float r, RGBA col) {
  auto pts = starCorners(c, r);
  P inner[5];
  for (int i = 0; i < 5; ++i) {
    inner[i] = pts[2 * i + 1];
    g.tri(pts[2 * i], pts[(2 * i + 9) % 10], pts[2 * i + 1], col);
  }
  g.poly(inner, 5, col);
}

}  // namespace

bool drawPicture(Gfx& g, const std::string& picture, P c, float w, float h, RGBA color, float ow) {
  if (picture != "star" && picture != "starEmpty") return false;
  float r = std::min(w, h) * 0.5f;
  // A dark rim, then the face; the outline grows the star by about `ow`.
  float rim = ow * 1.8f;
  star(g, {c.x, c.y + rim * 0.6f}, r, RGBA{0, 0, 0, 70});
  star(g, c, r, kInk);
  if (picture == "star") {
    star(g, c, r - rim, color);
    star(g, {c.x - r * 0.08f, c.y - r * 0.1f}, (r - rim) * 0.42f, RGBA{255, 255, 255, 70});
  } else {
    star(g, c, r - rim, alpha(shade(color, 0.45f), 0.9f));
    star(g, c, (r - rim) * 0.62f, RGBA{20, 22, 36, 200});
  }
  return true;
}

}  // namespace brawl::fe
