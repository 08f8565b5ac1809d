/*
 * Draws weapons, arena pieces, projectiles, effects and pickups as flat vector shapes chosen by
 * name. drawShape reduces the name to lower-case letters and digits, tries it as a weapon first,
 * and otherwise compares it with the known names, handing the larger jobs to drawGround, drawWall,
 * projectile and star. Shapes are laid out around a local origin with y upwards and reach the
 * canvas, where y runs down, through the map m or a Pen built on it; several round effects work
 * directly in canvas pixels instead. Nothing is kept between calls: movement comes from the age,
 * time and seed in the context, and layers are painted back to front, so the order of calls
 * matters.
 */
#include "frontend/shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <string>

#include "frontend/access.h"

namespace brawl::fe {

namespace {

constexpr float kPi = 3.14159265f;

// Keeps letters and digits only, in lower case, so "Gold Pistol" and "gold_pistol" both become
// "goldpistol". The casts to unsigned char are needed because isalnum and tolower are undefined
// for negative char values. A name of punctuation alone becomes empty and matches no shape.
std::string normalized(std::string_view s) {
  std::string out;
  for (char ch : s)
    if (std::isalnum(static_cast<unsigned char>(ch)))
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  return out;
}

// White stands for "no colour chosen", whatever its alpha, so a caller that asks for plain white
// gets the shape's own colour instead.
bool isDefault(RGBA c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// A small deterministic hash for texture variety.
float hash01(float x, float y) {
  // The fraction left after scaling a sine far up looks random but depends only on x and y, so a
  // texture stays the same from frame to frame. Swapping the arguments gives a second, unrelated
  // value, which drawGround uses to place its flecks.
  float v = std::sin(x * 127.1f + y * 311.7f) * 43758.5453f;
  return v - std::floor(v);
}

// Colours shared by the weapons and by the fixed guns, shuttle wheels and coin further down.
const RGBA kMetal = hex(0x3b4150), kMetalLight = hex(0x69738a), kWood = hex(0x9a5b2e),
           kWoodLight = hex(0xc27c45), kGold = hex(0xf2c230), kGoldLight = hex(0xffe27a),
           kOlive = hex(0x5d6b2f), kOliveLight = hex(0x8a9a4a);

}  // namespace

// Accepts a raw or an already normalized name, since normalizing twice changes nothing; drawShape
// relies on that. Only whole names match, so "rpgrocket" is not taken for the held "rpg". None
// means the name is no weapon.
WeaponKind weaponKind(std::string_view name) {
  std::string n = normalized(name);
  if (n == "pistol" || n == "pastol") return WeaponKind::Pistol;
  if (n == "goldpistol" || n == "pistolgold" || n == "pastolgold") return WeaponKind::GoldPistol;
  if (n == "357" || n == "revolver") return WeaponKind::Revolver;
  if (n == "smg") return WeaponKind::Smg;
  if (n == "sniper") return WeaponKind::Sniper;
  if (n == "shotgun") return WeaponKind::Shotgun;
  if (n == "ak47" || n == "ak") return WeaponKind::Ak47;
  if (n == "minigun") return WeaponKind::Minigun;
  if (n == "rpg" || n == "rpg47") return WeaponKind::Rpg;
  if (n == "uzi") return WeaponKind::Uzi;
  if (n == "flamegun" || n == "flamethrower") return WeaponKind::FlameGun;
  return WeaponKind::None;
}

namespace {
// Left and right ends of a drawing in its own units, with the grip at x = 0 and the muzzle towards
// +x.
struct Span {
  float minX, maxX;
};
// Grip-relative extent of each weapon drawing, in the order of WeaponKind.
constexpr Span kSpans[] = {{-0.5f, 0.5f},   {-0.2f, 0.62f},  {-0.2f, 0.62f},  {-0.22f, 0.72f},
                           {-0.55f, 0.8f},  {-0.8f, 1.3f},   {-0.72f, 1.0f},  {-0.75f, 1.0f},
                           {-0.45f, 1.15f}, {-0.65f, 1.15f}, {-0.28f, 0.62f}, {-0.55f, 0.95f}};
// Catches a kind added before FlameGun without its row here. It checks the count and not the
// order, and FlameGun has to stay the last kind for it to hold.
static_assert(std::size(kSpans) == static_cast<std::size_t>(WeaponKind::FlameGun) + 1);
// The enum value is the row number, so reordering WeaponKind means reordering kSpans too.
Span spanOf(WeaponKind k) { return kSpans[static_cast<int>(k)]; }
}  // namespace

// Unscaled length of the drawing: a pistol runs from -0.2 to 0.62, so 0.82. None has a span of 1,
// which keeps divisions by this length valid.
float weaponLength(WeaponKind k) {
  Span s = spanOf(k);
  return s.maxX - s.minX;
}

// One-handed kinds are listed and everything else falls to the default, so a newly added weapon
// counts as two-handed until it is named here.
bool twoHanded(WeaponKind k) {
  switch (k) {
    case WeaponKind::Pistol:
    case WeaponKind::GoldPistol:
    case WeaponKind::Revolver:
    case WeaponKind::Uzi:
    case WeaponKind::None:
      return false;
    default:
      return true;
  }
}

// Length is the wanted size from end to end in the units of m0, and the grip lands on m0's origin.
// Only the minigun reads spin, an angle in radians.
void drawWeapon(Gfx& g, const Affine& m0, WeaponKind k, float length, float spin, float ow) {
  if (k == WeaponKind::None) return;
  // One factor scales both axes, so the height follows the length: a pistol asked for at 1.64 is
  // drawn at 1.64 / 0.82 = 2 times its size. The outline width ow is passed on without this
  // factor.
  float s = length / weaponLength(k);
  Pen p{g, m0 * Affine::scaling(s, s), ow};
  switch (k) {
    case WeaponKind::Pistol:
    case WeaponKind::GoldPistol: {
      RGBA body = k == WeaponKind::GoldPistol ? kGold : kMetal;
      RGBA hi = k == WeaponKind::GoldPistol ? kGoldLight : kMetalLight;
      // The grip goes down first so that the slide, drawn next, covers its upper end. The other
      // weapons layer their parts the same way.
      p.poly({{-0.12f, 0.08f}, {0.1f, 0.08f}, {0.04f, -0.36f}, {-0.2f, -0.34f}}, shade(body, 0.8f));
      p.box(-0.18f, 0.04f, 0.62f, 0.28f, body);
      p.box(-0.14f, 0.2f, 0.56f, 0.25f, hi, false);
      p.capsule({0.12f, -0.02f}, {0.2f, -0.1f}, 0.025f, kInk, false);
      break;
    }
    case WeaponKind::Revolver:
      p.poly({{-0.08f, 0.1f}, {0.1f, 0.1f}, {0.0f, -0.36f}, {-0.22f, -0.3f}}, kWood);
      p.box(0.2f, 0.12f, 0.72f, 0.24f, kMetal);
      p.box(-0.12f, 0.06f, 0.24f, 0.28f, kMetal);
      p.circle({0.06f, 0.16f}, 0.12f, kMetalLight);
      p.circle({0.06f, 0.16f}, 0.04f, kMetal, false);
      break;
    case WeaponKind::Uzi:
      p.box(-0.02f, -0.5f, 0.12f, 0.05f, shade(kMetal, 0.75f));
      p.box(-0.28f, 0.0f, 0.5f, 0.3f, kMetal);
      p.box(0.5f, 0.1f, 0.62f, 0.2f, kMetal);
      p.box(-0.22f, 0.2f, 0.44f, 0.26f, kMetalLight, false);
      break;
    case WeaponKind::Smg:
      p.line({-0.55f, 0.12f}, {-0.25f, 0.2f}, 0.05f, kInk);
      p.line({-0.55f, 0.0f}, {-0.55f, 0.14f}, 0.06f, kInk);
      p.poly({{0.12f, 0.02f}, {0.26f, 0.02f}, {0.36f, -0.4f}, {0.22f, -0.42f}},
             shade(kMetal, 0.75f));
      p.poly({{-0.14f, 0.04f}, {0.02f, 0.04f}, {-0.04f, -0.3f}, {-0.2f, -0.28f}},
             shade(kMetal, 0.8f));
      p.box(-0.3f, 0.02f, 0.55f, 0.28f, kMetal);
      p.box(0.55f, 0.11f, 0.8f, 0.19f, kMetal);
      p.box(-0.24f, 0.2f, 0.48f, 0.25f, kMetalLight, false);
      break;
    case WeaponKind::Ak47:
      p.poly({{-0.75f, -0.12f}, {-0.3f, 0.02f}, {-0.3f, 0.22f}, {-0.72f, 0.1f}}, kWood);
      p.poly({{-0.16f, 0.04f}, {0.0f, 0.04f}, {-0.06f, -0.3f}, {-0.22f, -0.28f}}, kWood);
      p.poly({{0.12f, 0.02f}, {0.3f, 0.02f}, {0.42f, -0.38f}, {0.26f, -0.44f}},
             shade(kMetal, 0.8f));
      p.box(-0.3f, 0.0f, 0.36f, 0.24f, kMetal);
      p.box(0.36f, 0.03f, 0.72f, 0.2f, kWood);
      p.box(0.38f, 0.14f, 0.7f, 0.18f, kWoodLight, false);
      p.box(0.72f, 0.09f, 1.0f, 0.15f, kMetal);
      p.box(0.9f, 0.15f, 0.94f, 0.24f, kMetal, false);
      p.box(-0.26f, 0.16f, 0.3f, 0.2f, kMetalLight, false);
      break;
    case WeaponKind::Shotgun:
      p.poly({{-0.72f, -0.14f}, {-0.28f, 0.0f}, {-0.28f, 0.2f}, {-0.7f, 0.08f}}, kWood);
      p.poly({{-0.14f, 0.02f}, {0.0f, 0.02f}, {-0.06f, -0.26f}, {-0.2f, -0.24f}}, kWood);
      p.box(-0.28f, -0.02f, 0.22f, 0.22f, kMetal);
      p.box(0.22f, 0.1f, 1.0f, 0.2f, kMetal);
      p.box(0.22f, 0.0f, 0.9f, 0.09f, shade(kMetal, 0.8f));
      p.box(0.36f, -0.04f, 0.68f, 0.1f, kWood);
      p.box(0.24f, 0.16f, 0.98f, 0.19f, kMetalLight, false);
      break;
    case WeaponKind::Sniper:
      p.poly({{-0.8f, -0.12f}, {-0.3f, 0.0f}, {-0.3f, 0.2f}, {-0.78f, 0.14f}}, hex(0x4b5a3a));
      p.poly({{-0.14f, 0.02f}, {0.0f, 0.02f}, {-0.06f, -0.28f}, {-0.2f, -0.26f}}, hex(0x4b5a3a));
      p.box(-0.3f, 0.0f, 0.35f, 0.2f, kMetal);
      p.box(0.35f, 0.08f, 1.3f, 0.15f, kMetal);
      p.line({0.6f, 0.04f}, {0.75f, -0.3f}, 0.03f, kInk);
      p.line({0.6f, 0.04f}, {0.48f, -0.3f}, 0.03f, kInk);
      p.box(-0.12f, 0.24f, 0.36f, 0.36f, hex(0x22252e));
      p.circle({0.38f, 0.3f}, 0.08f, hex(0x22252e));
      p.circle({0.38f, 0.3f}, 0.04f, hex(0x6fd3ff), false);
      p.box(0.0f, 0.2f, 0.06f, 0.25f, kInk, false);
      p.box(0.22f, 0.2f, 0.28f, 0.25f, kInk, false);
      break;
    case WeaponKind::Minigun: {
      // Three barrels a third of a turn apart, seen from the side: the sine gives the height and
      // the cosine the depth, which only changes the brightness between 0.6 and 1.0. At spin 0 the
      // first sits at y = 0.12 in full light, the others at about 0.215 and 0.025 with brightness
      // 0.7.
      for (int b = 0; b < 3; ++b) {
        float y = 0.12f + 0.11f * std::sin(spin + b * 2 * kPi / 3);
        float depth = std::cos(spin + b * 2 * kPi / 3);
        p.box(0.3f, y - 0.04f, 1.1f, y + 0.04f, shade(kMetalLight, 0.8f + 0.2f * depth));
      }
      // The two clamps and the body come after the barrels, hiding their rear ends and tying them
      // together as they turn.
      p.box(0.78f, -0.06f, 0.9f, 0.3f, kMetal);
      p.box(1.05f, -0.04f, 1.15f, 0.28f, kMetal);
      p.box(-0.45f, -0.12f, 0.32f, 0.36f, shade(kMetal, 0.9f));
      p.box(-0.36f, 0.26f, 0.24f, 0.32f, kMetalLight, false);
      p.capsule({-0.3f, 0.45f}, {0.15f, 0.45f}, 0.05f, kMetal);
      p.box(-0.3f, -0.34f, -0.05f, -0.12f, hex(0x7a6a2a));
      break;
    }
    case WeaponKind::Rpg:
      p.poly({{-0.08f, 0.04f}, {0.06f, 0.04f}, {0.0f, -0.3f}, {-0.14f, -0.28f}}, kMetal);
      p.box(-0.65f, 0.04f, 0.78f, 0.28f, kOlive);
      p.box(-0.6f, 0.2f, 0.74f, 0.25f, kOliveLight, false);
      p.box(-0.66f, 0.0f, -0.52f, 0.32f, kMetal);
      p.poly({{0.78f, 0.02f}, {0.95f, -0.02f}, {1.15f, 0.16f}, {0.95f, 0.34f}, {0.78f, 0.3f}},
             hex(0x6b7a3a));
      p.box(0.1f, 0.28f, 0.2f, 0.4f, kMetal);
      break;
    case WeaponKind::FlameGun:
      p.capsule({-0.45f, -0.12f}, {0.05f, -0.12f}, 0.14f, hex(0xd8402e));
      p.capsule({-0.4f, -0.06f}, {0.0f, -0.06f}, 0.04f, hex(0xff8a70), false);
      p.box(-0.3f, 0.04f, 0.5f, 0.24f, kMetal);
      p.box(0.5f, 0.08f, 0.9f, 0.18f, kMetal);
      p.box(0.86f, 0.05f, 0.95f, 0.21f, kMetalLight);
      p.circle({0.99f, 0.13f}, 0.04f, hex(0x6fc8ff), false);
      break;
    // Not reached, because None returns at the top; it is listed so that each kind has a case.
    case WeaponKind::None:
      break;
  }
}

// ------------------------------------------------------------------ arena pieces

void drawGround(Gfx& g, const Affine& m, const ShapeContext& c, RGBA base, RGBA top,
                bool platform) {
  // The piece is centred on the origin of m and spans c.size, so hw and hh are the distances to
  // its edges. The shades laid over the body depend on the order below, with the outline last.
  float hw = c.size.x * 0.5f, hh = c.size.y * 0.5f;
  Pen p{g, m, c.outline};
  RGBA dark = shade(base, 0.72f);
  // Body with a gradient towards the bottom.
  p.box(-hw, -hh, hw, hh, base);
  // The upper corners are fully transparent and the lower ones nearly opaque, so the base colour
  // shows at the top and darkens downwards.
  g.quad(m(-hw, hh), m(hw, hh), m(hw, -hh), m(-hw, -hh), alpha(base, 0), alpha(base, 0),
         alpha(dark, 0.9f), alpha(dark, 0.9f));
  // The cap of 45% of the height keeps the lit strip from swallowing a thin piece: a platform 0.4
  // high gets 0.18 instead of 0.22.
  float strip = std::min(platform ? 0.22f : 0.32f, c.size.y * 0.45f);
  float ty = hh - strip;
  // Stones or planks below the lit edge.
  RGBA mortar = shade(base, 0.8f), fleck = shade(base, 1.12f);
  // A platform's row is at least as high as the space under the strip, so it gets one row at most;
  // ground repeats rows of 0.62.
  float rowH = platform ? std::max(0.2f, (c.size.y - strip)) : 0.62f;
  int row = 0;
  // Rows run downwards from just under the strip. For ground 2 high they start at 0.62, 0 and
  // -0.62, and the last is cut off at -0.98 by the clamp on y0. A remainder thinner than 0.08 is
  // dropped.
  for (float y1 = ty - 0.06f; y1 > -hh + 0.05f; y1 -= rowH, ++row) {
    float y0 = std::max(-hh + 0.02f, y1 - rowH);
    if (y1 - y0 < 0.08f) break;
    float brick = platform ? 1.1f : 1.35f;
    // Odd rows move by half a brick so that joints don't line up, and the seed adds up to 0.3 more
    // so that pieces of equal size differ.
    float start = -hw + (row % 2 ? brick * 0.5f : 0.0f) + hash01(row, c.seed) * 0.3f;
    for (float x = start; x < hw; x += brick) {
      // A joint this close to the left side would merge with the outline, so it is left out.
      if (x > -hw + 0.06f) p.line({x, y0 + 0.05f}, {x, y1 - 0.02f}, 0.05f, mortar);
      // The fleck falls between 30% and 70% of its brick in both directions, away from the joints,
      // and is skipped near the piece's sides, where the brick may be cut off.
      float fx = x + brick * (0.3f + 0.4f * hash01(x, row));
      float fy = y0 + (y1 - y0) * (0.3f + 0.4f * hash01(row, x));
      if (fx < hw - 0.1f && fx > -hw + 0.1f) g.circle(m(fx, fy), p.px(0.05f), fleck);
    }
    // The last row, once clamped to 0.02 above the bottom, fails this test, so no mortar line
    // doubles the bottom outline.
    if (y0 > -hh + 0.06f) p.line({-hw + 0.03f, y0}, {hw - 0.03f, y0}, 0.05f, mortar);
  }
  // The lit top edge, with a few drips hanging from it.
  p.box(-hw, ty, hw, hh, top, false);
  // A soft shadow under the strip, fading out over 0.1 units, makes the top look raised.
  g.quad(m(-hw, ty), m(hw, ty), m(hw, ty - 0.1f), m(-hw, ty - 0.1f), alpha(kInk, 0.35f),
         alpha(kInk, 0.35f), alpha(kInk, 0), alpha(kInk, 0));
  p.box(-hw, hh - std::min(0.07f, strip * 0.3f), hw, hh, shade(top, 1.25f), false);
  if (!platform) {
    // Each drip is a circle centred on the strip's lower edge in the strip's colour, so only its
    // lower half stands out. The radius runs from 0.06 to 0.14, and the hash shifts each one by up
    // to 0.3 to break the even spacing of 0.9.
    for (float x = -hw + 0.4f; x < hw - 0.3f; x += 0.9f) {
      float r = 0.06f + 0.08f * hash01(x, c.seed + 3);
      g.circle(m(x + 0.3f * hash01(c.seed, x), ty), p.px(r), top);
    }
  } else {
    // Bolts at the ends and a darker underside.
    p.box(-hw, -hh, hw, -hh + std::min(0.08f, c.size.y * 0.2f), shade(base, 0.6f), false);
    // The bolts sit halfway between the strip and the bottom edge: with hh = 0.25 and ty = 0.03
    // that is y = -0.11. Platforms 1.2 wide or less get none, as the two would crowd together.
    for (float x : {-hw + 0.25f, hw - 0.25f})
      if (hw > 0.6f) g.circle(m(x, (ty - hh) * 0.5f), p.px(0.06f), shade(top, 0.8f));
  }
  // Outline on top of everything.
  P corners[4] = {m(-hw, -hh), m(hw, -hh), m(hw, hh), m(-hw, hh)};
  // The modulo joins the last corner back to the first.
  for (int i = 0; i < 4; ++i) g.line(corners[i], corners[(i + 1) % 4], c.outline * 1.2f, kInk);
}

void drawWall(Gfx& g, const Affine& m, const ShapeContext& c, RGBA base, RGBA top) {
  // Built like drawGround, but with plain courses 0.5 high counted up from the bottom and no
  // random variation, so c.seed plays no part.
  float hw = c.size.x * 0.5f, hh = c.size.y * 0.5f;
  Pen p{g, m, c.outline};
  p.box(-hw, -hh, hw, hh, base);
  RGBA mortar = shade(base, 0.78f);
  float rowH = 0.5f;
  int row = 0;
  for (float y = -hh + rowH; y < hh - 0.05f; y += rowH, ++row) {
    p.line({-hw + 0.03f, y}, {hw - 0.03f, y}, 0.05f, mortar);
    // Joints alternate between the middle and a quarter of the width from the left, which gives
    // the brick pattern.
    float x = row % 2 ? 0.0f : -hw * 0.5f;
    if (x > -hw && x < hw) p.line({x, y}, {x, y + rowH}, 0.05f, mortar);
  }
  // Light catches the inner edge and the top.
  p.box(-hw, hh - 0.18f, hw, hh, top, false);
  // The lit edge is on the local +x side, so a map that mirrors x moves it to the other side.
  p.box(hw - 0.12f, -hh, hw, hh, alpha(shade(base, 1.25f), 0.7f), false);
  P corners[4] = {m(-hw, -hh), m(hw, -hh), m(hw, hh), m(-hw, hh)};
  for (int i = 0; i < 4; ++i) g.line(corners[i], corners[(i + 1) % 4], c.outline * 1.2f, kInk);
}

// ------------------------------------------------------------------ the rest

namespace {

void projectile(Gfx& g, const Affine& m, RGBA col, const ShapeContext& c, float width,
                float trailScale) {
  // From here on everything is in canvas pixels: m supplies the position, and the direction comes
  // from the velocity, with y negated because the canvas runs downwards.
  P head = m(0, 0);
  P dir{c.velocity.x, -c.velocity.y};
  float speed = len(dir);
  if (speed < 0.5f) {
    // Almost at rest the velocity gives no usable direction, so the map's own x axis is used, or
    // straight right if that has no length. The assumed speed of 20 still gives the shot a visible
    // trail.
    P ax = m(1, 0) - m(0, 0);
    float l = len(ax);
    dir = l > 0 ? ax * (1.0f / l) : P{1, 0};
    speed = 20;
  } else {
    dir = dir * (1.0f / speed);
  }
  // The trail grows with speed within limits: speed 20 gives 0.9 units, below about 11 it stays at
  // 0.5, and above about 53 at 2.4. Both are then scaled by trailScale and turned into pixels.
  float trail = std::clamp(speed * 0.045f, 0.5f, 2.4f) * trailScale * c.pixelsPerUnit;
  // At least two pixels wide, so small shots stay visible when zoomed far out.
  float w = std::max(2.0f, width * c.pixelsPerUnit);
  P n{-dir.y, dir.x};
  P tail = head - dir * trail;
  RGBA core = mix(col, RGBA{255, 255, 255, 255}, 0.6f);
  // Both rear corners are the same point, which turns the quad into a wedge that narrows and fades
  // towards the tail.
  g.quad(head + n * (w * 0.5f), head - n * (w * 0.5f), tail, tail, alpha(col, 0.9f),
         alpha(col, 0.9f), alpha(col, 0), alpha(col, 0));
  g.radial(head, w * 2.4f, alpha(col, 0.6f), alpha(col, 0));
  g.capsule(head - dir * (w * 1.2f), head + dir * (w * 0.6f), w * 0.5f, core);
}

void star(Gfx& g, P c, float r, float inner, int points, float rot, RGBA col) {
  // Each point is two triangles sharing the line from centre to tip, with their outer corners half
  // a step to either side on the inner radius. With 4 points the tips are 90 degrees apart and the
  // notches 45 degrees from them. Centre and radii are canvas pixels.
  for (int i = 0; i < points; ++i) {
    float a = rot + 2 * kPi * i / points;
    float b = a + kPi / points, d = a - kPi / points;
    g.tri(c, {c.x + r * std::cos(a), c.y + r * std::sin(a)},
          {c.x + inner * std::cos(b), c.y + inner * std::sin(b)}, col);
    g.tri(c, {c.x + r * std::cos(a), c.y + r * std::sin(a)},
          {c.x + inner * std::cos(d), c.y + inner * std::sin(d)}, col);
  }
}

}  // namespace

bool drawShape(Gfx& g, const Affine& m, std::string_view shapeName, RGBA col, const ShapeContext& c,
               const SceneLook& look) {
  // Returns true when the name is known, including marker names that draw nothing, and false
  // without drawing when it isn't, so the caller can tell the two apart.
  std::string shape = normalized(shapeName);
  Pen p{g, m, c.outline};
  float hw = c.size.x * 0.5f, hh = c.size.y * 0.5f;
  // Half the shorter side, so round shapes fit inside the box: a size of 2 by 1 gives 0.5. Many
  // branches raise it to a minimum to keep tiny objects visible.
  float r = std::min(hw, hh);
  // When this is set, a branch that honours col uses its own colour instead. Weapons, rockets,
  // flames, saws, coins and explosions ignore col altogether.
  bool plain = isDefault(col);
  // Age drives effects that play once and time those that repeat; the seed added to many of the
  // angles keeps neighbours out of step.
  auto age = static_cast<float>(c.age);
  auto time = static_cast<float>(c.time);

  if (WeaponKind k = weaponKind(shape); k != WeaponKind::None) {
    float l = std::max(c.size.x, 0.3f);
    Span s = spanOf(k);
    float scale = l / weaponLength(k);
    // Without a grip at the origin the drawing is moved so that its middle is there: a pistol 0.82
    // long shifts by -0.21 and then spans -0.41 to 0.41.
    float shift = c.gripAtOrigin ? 0.0f : -(s.minX + s.maxX) * 0.5f * scale;
    // The shift applies in local units before m. A minigun drawn this way turns at 30 radians per
    // second, a little under five turns.
    drawWeapon(g, m * Affine::translate(shift, 0), k, l, time * 30.0f, c.outline);
    return true;
  }
  if (shape == "ground") {
    // The theme supplies the fill only when no colour was given; the top strip comes from the
    // theme either way. Platforms and walls follow the same rule.
    drawGround(g, m, c, plain ? rgba(look.ground) : col, rgba(look.groundTop), false);
  } else if (shape == "platform") {
    drawGround(g, m, c, plain ? shade(rgba(look.ground), 1.15f) : col, rgba(look.groundTop), true);
  } else if (shape == "wall") {
    drawWall(g, m, c, plain ? rgba(look.near) : col, rgba(look.groundTop));
  } else if (shape == "box" || shape == "crate") {
    RGBA fill = plain ? hex(0xb07a45) : col;
    p.box(-hw, -hh, hw, hh, fill);
    p.box(-hw, hh - std::min(0.12f, hh * 0.4f), hw, hh, shade(fill, 1.25f), false);
  } else if (shape == "circle") {
    p.circle({0, 0}, r, plain ? hex(0xdddddd) : col);
    g.circle(m(-r * 0.3f, r * 0.3f), p.px(r * 0.25f), alpha(RGBA{255, 255, 255, 255}, 0.35f));
  } else if (shape == "bullet" || shape == "projectile" || shape == "ammo" || shape == "shot") {
    projectile(g, m, plain ? hex(0xffd84a) : col, c, std::max(0.08f, c.size.y * 0.8f), 1.0f);
  } else if (shape == "pellet") {
    // Pellets share the bullet drawing with a thinner body and a trail 0.6 times as long.
    projectile(g, m, plain ? hex(0xffb347) : col, c, std::max(0.06f, c.size.y * 0.7f), 0.6f);
  } else if (shape == "rocket" || shape == "missile" || shape == "rpgrocket") {
    projectile(g, m, hex(0xff7a1a), c, 0.2f, 0.9f);
    P dir{c.velocity.x, c.velocity.y};
    // This is the squared length, so the test below asks for a speed above about 0.32; slower
    // rockets are drawn pointing right.
    float l = std::max(0.01f, dir.x * dir.x + dir.y * dir.y);
    float ang = l > 0.1f ? std::atan2(dir.y, dir.x) : 0.0f;
    // Drawn for a rocket 0.7 long, scaled to the sprite's length.
    const float k = std::max(0.5f, c.size.x / 0.7f) * c.pixelsPerUnit;
    // Only the position is taken from m; the rocket turns with its velocity instead of the
    // object's rotation. The angle is measured with y upwards, and the negative scale flips it
    // onto the canvas after the rotation.
    Pen rp{g, Affine::translate(m.tx, m.ty) * Affine::scaling(k, -k) * Affine::rotate(ang),
           c.outline};
    rp.box(-0.35f, -0.09f, 0.2f, 0.09f, hex(0x6b7a3a));
    rp.poly({{0.2f, -0.1f}, {0.42f, 0.0f}, {0.2f, 0.1f}}, hex(0xc9c9c9));
    rp.poly({{-0.35f, -0.09f}, {-0.45f, -0.2f}, {-0.25f, -0.09f}}, hex(0x3b4150));
    rp.poly({{-0.35f, 0.09f}, {-0.45f, 0.2f}, {-0.25f, 0.09f}}, hex(0x3b4150));
  } else if (shape == "flame" || shape == "fire" || shape == "flameball") {
    // Life runs from 0 to 1 over 0.6 s and then stays at 1. By then the flame is three times as
    // wide, and its glow and pale core have faded out while the orange and yellow discs remain.
    float life = std::clamp(age / 0.6f, 0.0f, 1.0f);
    float rr = (0.25f + 0.5f * life) * std::max(1.0f, r * 2);
    P o = m(0, 0);
    float px = rr * c.pixelsPerUnit;
    g.radial(o, px * 1.6f, alpha(hex(0xff4a1a), 0.55f * (1 - life)), alpha(hex(0xff2a00), 0));
    g.circle(o, px, alpha(hex(0xff7a1a), 0.95f - 0.5f * life));
    g.circle({o.x + px * 0.2f * std::sin(time * 40 + c.seed), o.y - px * 0.15f}, px * 0.6f,
             alpha(hex(0xffd23a), 1.0f - 0.6f * life));
    g.circle(o, px * 0.3f, alpha(hex(0xfff4c0), 1.0f - life));
  } else if (shape == "flamezone") {
    // One puff of a flame gun's stream: small and hot at the muzzle, swelling
    // and going dark red as it travels out over the burst's 1.2 s.
    float life = std::clamp(age / 1.2f, 0.0f, 1.0f);
    float px = r * (0.3f + 0.7f * life) * c.pixelsPerUnit;
    P o = m(0, 0);
    P lick{o.x + px * 0.25f * std::sin(time * 30 + c.seed), o.y - px * 0.2f};
    g.radial(o, px * 1.4f, alpha(hex(0xff5a1a), 0.5f * (1 - life)), alpha(hex(0xff2a00), 0));
    g.circle(o, px * 0.8f, alpha(hex(0xff7a1a), 0.85f * (1 - life)));
    // The square makes the yellow lick fade faster than the orange around it, and the pale core
    // below is gone at half of life, after 0.6 s.
    g.circle(lick, px * 0.5f, alpha(hex(0xffd23a), 0.9f * (1 - life) * (1 - life)));
    g.circle(o, px * 0.25f, alpha(hex(0xfff4c0), std::max(0.0f, 1 - 2 * life)));
  } else if (shape == "pilotflame") {
    // The small flame that stays lit at a held flame gun's nozzle.
    float flick = 0.85f + 0.15f * std::sin(time * 50 + c.seed);
    p.poly({{-hw, -hh * 0.6f}, {hw * flick, 0}, {-hw, hh * 0.6f}}, alpha(hex(0xff8a2a), 0.9f),
           false);
    p.poly({{-hw, -hh * 0.3f}, {hw * 0.4f * flick, 0}, {-hw, hh * 0.3f}},
           alpha(hex(0x8fd0ff), 0.9f), false);
  } else if (shape == "saw") {
    // Worked out in pixels from the position and angle of m, so the radius follows c.size and
    // pixelsPerUnit and not a scale held in m.
    float rad = std::max(r, 0.3f);
    // The saw's own rotation, as the map turns its x axis on screen.
    float spin = std::atan2(m.b, m.a);
    P o = m(0, 0);
    float pr = rad * c.pixelsPerUnit;
    const int teeth = 14;
    std::vector<P> pts;
    for (int i = 0; i < teeth * 2; ++i) {
      // The 28 corners alternate between tips at full radius and roots at 0.84 of it. Turning only
      // the tips by 0.12 radians, about half of the step between corners, gives the teeth their
      // hooked slant.
      float a = spin + kPi * i / teeth;
      float rr = i % 2 ? pr * 0.84f : pr;
      float lean = i % 2 ? 0 : 0.12f;
      pts.push_back({o.x + rr * std::cos(a + lean), o.y + rr * std::sin(a + lean)});
    }
    g.outlinedPoly(pts.data(), static_cast<int>(pts.size()), c.outline, hex(0xc8ced8), kInk);
    g.circle(o, pr * 0.72f, hex(0xa4acb8));
    g.ring(o, pr * 0.5f, std::max(1.0f, pr * 0.05f), alpha(hex(0xe8ecf2), 0.8f));
    for (int i = 0; i < 3; ++i) {
      float a = spin + 2 * kPi * i / 3;
      g.circle({o.x + pr * 0.35f * std::cos(a), o.y + pr * 0.35f * std::sin(a)}, pr * 0.08f,
               hex(0x5a6070));
    }
    g.outlinedCircle(o, pr * 0.16f, c.outline, hex(0x3b4150), kInk);
    g.arc(o, pr * 1.05f, pr * 0.08f, spin, spin + 1.2f, alpha(RGBA{255, 255, 255, 255}, 0.35f));
  } else if (shape == "shuttle") {
    drawGround(g, m, c, plain ? hex(0x6b7486) : col, hex(0xf2c94c), true);
    // Hazard chevrons along the underside: it moves.
    float y0 = -hh, y1 = -hh + std::min(0.16f, c.size.y * 0.35f);
    for (float x = -hw + 0.1f; x < hw - 0.3f; x += 0.5f)
      p.poly({{x, y0}, {x + 0.22f, y0}, {x + 0.42f, y1}, {x + 0.2f, y1}}, hex(0x1d1d24), false);
    // The wheels are centred just below the bottom edge, so they hang outside the size given.
    for (float x : {-hw + 0.35f, hw - 0.35f}) {
      p.circle({x, -hh - 0.06f}, 0.12f, kMetalLight);
      p.circle({x, -hh - 0.06f}, 0.04f, kInk, false);
    }
  } else if (shape == "rail") {
    // The path a shuttle runs: dashes between two end stops.
    float t = std::max(0.04f, hh);
    RGBA rail = plain ? RGBA{235, 225, 200, 255} : col;
    // Dashes 0.3 long start every 0.6, and the last is shortened so that it stops 0.2 before the
    // end stop.
    for (float x = -hw + 0.2f; x < hw - 0.2f; x += 0.6f)
      p.line({x, 0}, {std::min(x + 0.3f, hw - 0.2f), 0}, t * 0.8f, alpha(rail, 0.4f));
    for (float x : {-hw, hw}) {
      p.line({x, -0.35f}, {x, 0.35f}, t, alpha(rail, 0.7f));
      g.circle(m(x, 0), p.px(t * 1.2f), alpha(rail, 0.8f));
    }
  } else if (shape == "launcher" || shape == "turret") {
    // Fixed guns: the mount stays below whichever way the barrel faces.
    const bool left = m.a < 0;
    Pen q{g, left ? m * Affine::scaling(1, -1) : m, c.outline};
    const bool rpg = shape == "launcher";
    q.box(-hw * 0.55f, -hh, hw * 0.15f, -hh * 0.45f, kMetal);
    q.poly(
        {{-hw * 0.75f, -hh}, {hw * 0.35f, -hh}, {hw * 0.2f, -hh * 0.7f}, {-hw * 0.6f, -hh * 0.7f}},
        shade(kMetal, 0.8f));
    if (rpg) {
      q.box(-hw, -hh * 0.35f, hw * 0.9f, hh * 0.55f, kOlive);
      q.box(-hw, hh * 0.2f, hw * 0.9f, hh * 0.55f, kOliveLight, false);
      q.box(hw * 0.75f, -hh * 0.5f, hw, hh * 0.7f, shade(kOlive, 0.7f));
      q.box(-hw * 0.3f, -hh * 0.35f, -hw * 0.1f, hh * 0.55f, hex(0xd9a441), false);
    } else {
      q.box(-hw, -hh * 0.45f, -hw * 0.1f, hh * 0.7f, kMetal);
      q.box(-hw * 0.9f, hh * 0.3f, -hw * 0.2f, hh * 0.6f, kMetalLight, false);
      float turn = time * 30.0f;
      for (int i = 0; i < 3; ++i) {
        // 2.1 radians is close to a third of a turn, which spaces the three barrels evenly. Their
        // brightness goes by number here and not by depth as on the held minigun.
        float y = hh * 0.3f * std::sin(turn + 2.1f * i);
        q.box(-hw * 0.1f, y - hh * 0.09f, hw, y + hh * 0.09f, shade(kMetalLight, 0.9f + 0.1f * i));
      }
      q.box(hw * 0.2f, -hh * 0.4f, hw * 0.35f, hh * 0.4f, kMetal);
    }
    g.circle(m(-hw * 0.2f, -hh * 0.72f), p.px(0.07f), kMetalLight);
  } else if (shape == "spark" || shape == "hitspark" || shape == "hit") {
    // Over 0.35 s the spark grows from 0.6 to 1.4 times its size while fading to nothing: at half
    // of that it has normal size and half opacity.
    float life = std::clamp(age / 0.35f, 0.0f, 1.0f);
    float pr = std::max(r, 0.25f) * c.pixelsPerUnit * (0.6f + 0.8f * life);
    RGBA sc = plain ? hex(0xfff0a0) : col;
    star(g, m(0, 0), pr, pr * 0.25f, 4, c.seed + age * 3, alpha(sc, 1 - life));
    g.circle(m(0, 0), pr * 0.3f, alpha(RGBA{255, 255, 255, 255}, 1 - life));
  } else if (shape == "muzzle" || shape == "muzzleflash" || shape == "flash") {
    float life = std::clamp(age / 0.12f, 0.0f, 1.0f);
    float pr = std::max(r, 0.3f) * c.pixelsPerUnit;
    // flashStrength() scales the glow but not the star, so the shot can still be seen when the
    // strength is low.
    g.radial(m(0, 0), pr * 1.8f, alpha(hex(0xffd86a), 0.8f * flashStrength() * (1 - life)),
             alpha(hex(0xff8a00), 0));
    star(g, m(0, 0), pr, pr * 0.35f, 5, c.seed, alpha(hex(0xfff3b0), 1 - life));
  } else if (shape == "explosion" || shape == "blast") {
    float life = std::clamp(age / 0.7f, 0.0f, 1.0f);
    float pr = std::max(r, 1.0f) * c.pixelsPerUnit;
    P o = m(0, 0);
    // The ring starts at 0.4 of the radius, behind the smoke at 0.5, and overtakes it after about
    // 0.1 s on its way to 1.6. The discs after it go from largest to smallest so that each stays
    // visible inside the last.
    g.ring(o, pr * (0.4f + 1.2f * life), pr * 0.12f * (1 - life),
           alpha(RGBA{255, 255, 255, 255}, flashStrength() * (1 - life)));
    g.circle(o, pr * (0.5f + 0.5f * life), alpha(hex(0x5a4a4a), 0.6f * (1 - life)));
    g.circle(o, pr * (0.45f + 0.35f * life), alpha(hex(0xff6a1a), 1 - life));
    g.circle(o, pr * (0.3f + 0.2f * life), alpha(hex(0xffd23a), 1 - life));
    g.circle(o, pr * 0.15f * (1 - life), alpha(hex(0xfffbe0), 1 - life));
  } else if (shape == "dust" || shape == "smoke" || shape == "puff") {
    float life = std::clamp(age / 0.6f, 0.0f, 1.0f);
    float pr = std::max(r, 0.3f) * c.pixelsPerUnit * (0.6f + 0.8f * life);
    g.circle(m(0, 0), pr, alpha(plain ? hex(0xd8d0c0) : col, 0.7f * (1 - life)));
  } else if (shape == "ball") {
    float rad = std::max(r, 0.2f);
    RGBA bc = plain ? hex(0xff4d6d) : col;
    // A prize that glows: a breathing halo and two sparks circling it.
    float pulse = 0.5f + 0.5f * std::sin(time * 5 + c.seed);
    g.radial(m(0, 0), p.px(rad * (2.1f + 0.4f * pulse)), alpha(shade(bc, 1.3f), 0.55f),
             alpha(bc, 0));
    for (int k = 0; k < 2; ++k) {
      // Half a turn apart, so the two sparks stay on opposite sides of the ball.
      float a = time * 4 + c.seed + 3.14159f * static_cast<float>(k);
      star(g, m(rad * 1.45f * std::cos(a), rad * 1.45f * std::sin(a)), p.px(rad * 0.3f),
           p.px(rad * 0.08f), 4, a, alpha(RGBA{255, 255, 255, 255}, 0.6f + 0.4f * pulse));
    }
    p.circle({0, 0}, rad, bc);
    float spin = time * 3 + c.seed;
    // A bar through the centre, turning at 3 radians per second, shows that the otherwise even
    // ball is rolling.
    p.line({-rad * 0.9f * std::cos(spin), -rad * 0.9f * std::sin(spin)},
           {rad * 0.9f * std::cos(spin), rad * 0.9f * std::sin(spin)}, rad * 0.22f,
           shade(bc, 1.5f));
    g.circle(m(-rad * 0.35f, rad * 0.35f), p.px(rad * 0.22f),
             alpha(RGBA{255, 255, 255, 255}, 0.7f));
  } else if (shape == "coin") {
    // Face on; a coin in an arena turns through its object's scale.
    float rad = std::max(r, 0.2f);
    Pen cp{g, m * Affine::translate(0, 0.08f * std::sin(time * 3 + c.seed)), c.outline};
    cp.circle({0, 0}, rad, kGold);
    cp.circle({0, 0}, rad * 0.68f, shade(kGold, 0.85f), false);
    cp.box(-rad * 0.12f, -rad * 0.4f, rad * 0.12f, rad * 0.4f, kGoldLight, false);
    g.circle(m(-rad * 0.35f, rad * 0.4f), p.px(rad * 0.15f), alpha(RGBA{255, 255, 255, 255}, 0.8f));
  } else if (shape == "hole" || shape == "pit") {
    p.box(-hw, -hh, hw, hh, hex(0x0b0a12), false);
    g.quad(m(-hw, hh), m(hw, hh), m(hw, hh - 0.4f), m(-hw, hh - 0.4f), alpha(hex(0x3a2a50), 0.8f),
           alpha(hex(0x3a2a50), 0.8f), alpha(hex(0x0b0a12), 0), alpha(hex(0x0b0a12), 0));
  } else if (shape == "heart" || shape == "health") {
    float rad = std::max(r, 0.25f);
    RGBA hc = plain ? hex(0xff3b5c) : col;
    float bob = 0.06f * std::sin(time * 4 + c.seed);
    // The triangle's two upper corners and bottom tip; with the two circles below it makes the
    // heart. The bob is added to each point so that the whole shape moves together.
    P a = m(-rad * 0.98f, rad * 0.12f + bob), b = m(0, -rad + bob),
      d = m(rad * 0.98f, rad * 0.12f + bob);
    P l = m(-rad * 0.5f, rad * 0.25f + bob), rt = m(rad * 0.5f, rad * 0.25f + bob);
    float cr = p.px(rad * 0.52f);
    // All the ink goes down before any fill: the enlarged circles and the two lower edges form the
    // outline, and the fills then cover the parts that would cross the inside.
    g.circle(l, cr + c.outline, kInk);
    g.circle(rt, cr + c.outline, kInk);
    g.capsule(a, b, c.outline, kInk);
    g.capsule(b, d, c.outline, kInk);
    g.circle(l, cr, hc);
    g.circle(rt, cr, hc);
    g.tri(a, b, d, hc);
    g.circle(m(-rad * 0.5f, rad * 0.4f + bob), p.px(rad * 0.15f),
             alpha(RGBA{255, 255, 255, 255}, 0.7f));
  } else if (shape == "fist" || shape == "glove") {
    // A boxing glove: the melee attack.
    float rad = std::max(r, 0.2f);
    RGBA gc = plain ? hex(0xe63946) : col;
    // The cuff is drawn first so that the glove overlaps its upper edge.
    p.box(-rad * 0.5f, -rad * 0.95f, rad * 0.42f, -rad * 0.5f, hex(0xf1f1f1));
    p.circle({rad * 0.05f, rad * 0.05f}, rad * 0.62f, gc);
    p.circle({-rad * 0.5f, -rad * 0.12f}, rad * 0.3f, gc);
    p.line({-rad * 0.25f, rad * 0.3f}, {rad * 0.35f, rad * 0.3f}, rad * 0.06f, shade(gc, 0.7f));
    g.circle(m(-rad * 0.15f, rad * 0.38f), p.px(rad * 0.14f),
             alpha(RGBA{255, 255, 255, 255}, 0.6f));
  } else if (shape == "dash" || shape == "speed") {
    // Speed lines behind an arrow: the dash.
    float rad = std::max(r, 0.2f);
    RGBA dc = plain ? hex(0x7fdcff) : col;
    for (int i = -1; i <= 1; ++i) {
      float y = rad * 0.42f * static_cast<float>(i);
      // The middle line starts further back and is opaque, while the outer two are shorter and
      // fainter, which makes the arrow look fast.
      float from = -rad * (i == 0 ? 1.0f : 0.8f);
      p.capsule({from, y}, {-rad * 0.2f, y}, rad * 0.09f, alpha(dc, i == 0 ? 1.0f : 0.75f));
    }
    p.poly({{-rad * 0.1f, rad * 0.62f}, {rad * 0.95f, 0.0f}, {-rad * 0.1f, -rad * 0.62f}}, dc);
  } else if (shape == "spawn" || shape == "none" || shape == "empty" || shape == "marker") {
    // Markers for the game, not for the eye.
  } else {
    return false;
  }
  return true;
}

}  // namespace brawl::fe
