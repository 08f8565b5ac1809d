/*
 * Paints a full-window animated advert card with a countdown, and tests whether a pointer hit its
 * close control. Both methods ask the advertising service which placement is up: with none,
 * nothing is drawn and nothing closes, and the close control exists for "rewardedVideo" alone. The
 * overlay keeps no state of its own, so the countdown comes from the service and realTime drives
 * just the motion.
 */
#include "frontend/advert.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/shapes.h"

namespace brawl::fe {

namespace {

constexpr float kPi = 3.14159265f;

// Corners start at 30 degrees and follow every 60, so the hexagon stands on a point. The lighter
// inner hexagon is the same outline pulled to 55% of its distance from the centre.
void gem(Gfx& g, P c, float r, RGBA col, float ow) {
  P pts[6];
  for (int i = 0; i < 6; ++i) {
    float a = kPi / 6 + i * kPi / 3;
    pts[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
  }
  g.outlinedPoly(pts, 6, ow, col, kInk);
  P inner[6];
  for (int i = 0; i < 6; ++i) inner[i] = c + (pts[i] - c) * 0.55f;
  g.poly(inner, 6, shade(col, 1.3f));
  g.circle({c.x - r * 0.3f, c.y - r * 0.35f}, r * 0.14f, RGBA{255, 255, 255, 200});
}

}  // namespace

void AdvertOverlay::draw(Gfx& g, TextRenderer& text, const View& v, const Adverts& ads,
                         double realTime) {
  auto placement = ads.showingPlacement();
  if (!placement) return;
  bool rewarded = *placement == "rewardedVideo";
  auto w = static_cast<float>(v.w), h = static_cast<float>(v.h);
  auto t = static_cast<float>(realTime);
  // Sizes below are in canvas units times s, which gives pixels.
  float s = v.canvasScale;
  g.vGradient(0, 0, w, h, hex(0xff5fa2), hex(0xffb347));
  // Drifting sparkles behind the card.
  for (int i = 0; i < 24; ++i) {
    // The index sets the start and the speed, from 20 to 56 units a second. Wrapping at 1700 and
    // shifting by 50 lets a sparkle leave and return outside the left edge.
    float x = std::fmod(i * 173.0f + t * (20 + i % 5 * 9), 1700.0f) - 50;
    float y = std::fmod(i * 97.0f + t * 30, 1000.0f) - 50;
    g.circle({x * s, h - y * s}, (4 + i % 4 * 3) * s, RGBA{255, 255, 255, 70});
  }
  float cw = 1100 * s, ch = 700 * s;
  float cx = w / 2, cy = h / 2 + 10 * s;
  g.roundRect(cx - cw / 2 + 8 * s, cy - ch / 2 + 16 * s, cw, ch, 50 * s, RGBA{120, 20, 60, 90});
  g.outlinedRoundRect(cx - cw / 2, cy - ch / 2, cw, ch, 50 * s, 5 * s, hex(0xfff6e8), kInk);
  g.roundRect(cx - cw / 2 + 5 * s, cy - ch / 2 + 5 * s, cw - 10 * s, 250 * s, 45 * s,
              hex(0x7ed957));
  // The made-up game's logo: a bouncing row of gems.
  const RGBA colors[5] = {hex(0xff4d6d), hex(0x4dabff), hex(0xffd23f), hex(0x9b5de5),
                          hex(0x2ecc71)};
  for (int i = 0; i < 5; ++i) {
    // The absolute value makes a gem hop upwards from its resting line, by up to 22 units, and
    // never sink below it. The 0.7 step per gem turns the row into a wave.
    float bounce = std::fabs(std::sin(t * 3.0f + i * 0.7f)) * 22 * s;
    gem(g, {cx + (i - 2) * 120 * s, cy - 215 * s - bounce}, 48 * s, colors[i], 4 * s);
  }
  TextStyle title;
  title.px = static_cast<int>(110 * s);
  title.color = hex(0xffffff);
  title.outline = std::max(2, static_cast<int>(9 * s));
  title.outlineColor = hex(0x3a1240);
  drawLabel(g, text, "GEM GARDEN", title, {cx, cy - 20 * s});
  TextStyle sub;
  sub.px = static_cast<int>(40 * s);
  sub.color = hex(0x5b2a6e);
  drawLabel(g, text, "Match three. Grow a kingdom. Free!", sub, {cx, cy + 70 * s});
  TextStyle stars = sub;
  stars.color = hex(0xf5a300);
  stars.outline = std::max(1, static_cast<int>(3 * s));
  stars.outlineColor = hex(0x7a4a00);
  drawLabel(g, text, "\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85  4.9", stars,
            {cx, cy + 130 * s});
  // A call to action that breathes.
  float pulse = 1.0f + 0.04f * std::sin(t * 6.0f);
  // The button swells between 96% and 104% about a fixed centre, while its words keep their size.
  float bw = 460 * s * pulse, bh = 110 * s * pulse;
  g.roundRect(cx - bw / 2, cy + 255 * s - bh / 2 + 8 * s, bw, bh, 30 * s, hex(0x1f7a1f));
  g.outlinedRoundRect(cx - bw / 2, cy + 255 * s - bh / 2, bw, bh, 30 * s, 4 * s, hex(0x3ccf4e),
                      kInk);
  TextStyle cta = title;
  cta.px = static_cast<int>(54 * s);
  cta.outline = std::max(1, static_cast<int>(4 * s));
  cta.outlineColor = hex(0x145214);
  drawLabel(g, text, "PLAY FREE", cta, {cx, cy + 255 * s});

  double left = std::max(0.0, ads.duration() - ads.showingElapsed());
  // Rounding up keeps 1 on show until the time is spent: 4.2 s left reads 5. The tiny subtraction
  // stops a rounding error just above 4 from reading 5 as well.
  int secs = static_cast<int>(std::ceil(left - 1e-6));
  TextStyle small;
  small.px = static_cast<int>(32 * s);
  small.color = hex(0xffffff);
  small.outline = std::max(1, static_cast<int>(3 * s));
  small.outlineColor = hex(0x5b1a3a);
  std::string note =
      rewarded ? "Reward in " + std::to_string(secs) + " s" : "Ad ends in " + std::to_string(secs);
  g.roundRect(30 * s, 24 * s, 90 * s, 50 * s, 12 * s, RGBA{0, 0, 0, 90});
  drawLabel(g, text, "AD", small, {75 * s, 49 * s});
  drawLabel(g, text, note, small, {w / 2, 49 * s});
  // Progress along the bottom.
  float k = static_cast<float>(
      std::clamp(ads.showingElapsed() / std::max(0.01, ads.duration()), 0.0, 1.0));
  g.rect(0, h - 14 * s, w, 14 * s, RGBA{0, 0, 0, 80});
  g.rect(0, h - 14 * s, w * k, 14 * s, hex(0xffffff));
  if (rewarded) {
    WidgetRect r = closeRect();
    P c = v.canvas(r.center);
    // The circle is drawn at 0.8 of the half width, a radius of 36 units in the 90-unit control,
    // so the area that takes the pointer reaches past the visible edge.
    float rad = r.size.x * 0.5f * s;
    g.outlinedCircle(c, rad * 0.8f, 3 * s, RGBA{0, 0, 0, 150}, RGBA{255, 255, 255, 200});
    float a = rad * 0.32f;
    g.line({c.x - a, c.y - a}, {c.x + a, c.y + a}, 6 * s, hex(0xffffff));
    g.line({c.x - a, c.y + a}, {c.x + a, c.y - a}, 6 * s, hex(0xffffff));
  }
}

// Tests the same rectangle that draw places the cross in, so moving closeRect moves both.
bool AdvertOverlay::closes(const Adverts& ads, Vec2 p) const {
  auto placement = ads.showingPlacement();
  return placement && *placement == "rewardedVideo" && closeRect().contains(p);
}

}  // namespace brawl::fe
