#include "frontend/palette.h"

#include <algorithm>
#include <cmath>

#include "frontend/access.h"
#include "state/combatants.h"
#include "state/versus.h"

namespace brawl::fe {

// Blue for the player, then yellow, vermilion and reddish purple: hues that
// keep apart in lightness and in the blue-yellow direction, which every
// deficiency keeps. The team colours are blue against orange.
const SafePalette kSafePalette{
    .fighters = {hex(0x3d7bff), hex(0xf0e442), hex(0xd55e00), hex(0xcc79a7)},
    .teams = {hex(0x3d7bff), hex(0xe69f00)},
    .cues = {Cue::Circle, Cue::Triangle, Cue::Square, Cue::Diamond},
};

namespace {

// Team, three against one, and two against two in versus.
bool sidesPlayed() {
  if (state::versus::on()) return state::versus::match().config.teams;
  return state::matchMode() != state::MatchMode::FreeForAll;
}

// The side's colour from a pair (the player's side, the other), a little
// lighter for all but the side's first fighter, so that partners share a hue.
RGBA sideColour(int slot, const std::array<RGBA, 2>& pair) {
  int side = state::kCombatants[static_cast<std::size_t>(slot)].side();
  bool ours = side == state::kCombatants[state::kPlayerSlot].side();
  auto first = std::ranges::find_if(state::kCombatants,
                                    [&](const state::Combatant& c) { return c.side() == side; });
  return first->slot != slot ? shade(pair[ours ? 0 : 1], 1.18f) : pair[ours ? 0 : 1];
}

}  // namespace

RGBA slotColour(int slot, RGBA scene) {
  if (!accessibility().safePalette || slot < 0 || slot >= 4) return scene;
  if (!sidesPlayed()) return kSafePalette.fighters[slot];
  return sideColour(slot, kSafePalette.teams);
}

RGBA barColour(int slot, RGBA scene) {
  // The team mode's bars come from the scene's own team colours; versus has
  // none, so its two sides take the same blue and red.
  if (slot >= 0 && slot < 4 && state::versus::on() && sidesPlayed() && !accessibility().safePalette)
    return sideColour(slot, {hex(0x3d7bff), hex(0xef476f)});
  return slotColour(slot, scene);
}

int slotOfTag(std::string_view tag) {
  for (const state::Combatant& c : state::kCombatants)
    if (c.bodyTag == tag) return c.slot;
  return -1;
}

void drawCue(Gfx& g, P c, float r, Cue cue, RGBA fill, RGBA ink) {
  // The outline scales with the cue but stays at least a pixel wide: r = 10 gives 2.8, r = 3 gives
  // 1 rather than 0.84.
  float ow = std::max(1.0f, r * 0.28f);
  switch (cue) {
    case Cue::Circle:
      g.outlinedCircle(c, r * 0.8f, ow, fill, ink);
      break;
    case Cue::Triangle: {
      P pts[3] = {
          {c.x, c.y - r}, {c.x + r * 0.95f, c.y + r * 0.75f}, {c.x - r * 0.95f, c.y + r * 0.75f}};
      g.outlinedPoly(pts, 3, ow, fill, ink);
      break;
    }
    // Half a side is 0.72 r, which puts the corners about 1.02 r from the centre.
    case Cue::Square: {
      P pts[4] = {{c.x - r * 0.72f, c.y - r * 0.72f},
                  {c.x + r * 0.72f, c.y - r * 0.72f},
                  {c.x + r * 0.72f, c.y + r * 0.72f},
                  {c.x - r * 0.72f, c.y + r * 0.72f}};
      g.outlinedPoly(pts, 4, ow, fill, ink);
      break;
    }
    case Cue::Diamond: {
      P pts[4] = {{c.x, c.y - r}, {c.x + r * 0.8f, c.y}, {c.x, c.y + r}, {c.x - r * 0.8f, c.y}};
      g.outlinedPoly(pts, 4, ow, fill, ink);
      break;
    }
  }
}

namespace {

float toLinear(std::uint8_t v) {
  float c = v / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The clamp is needed because the matrices below can leave the range: pure green under protanopia
// gives red 1.05, which would not fit a byte.
std::uint8_t fromLinear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
  return static_cast<std::uint8_t>(std::lround(s * 255.0f));
}

using Matrix = std::array<std::array<float, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1, on linear sRGB.
constexpr Matrix kProtanopia{{{0.152286f, 1.052583f, -0.204868f},
                              {0.114503f, 0.786281f, 0.099216f},
                              {-0.003882f, -0.048116f, 1.051998f}}};
// Each row holds one output channel's weights and sums to about 1, so greys stay grey.
constexpr Matrix kDeuteranopia{{{0.367322f, 0.860646f, -0.227968f},
                                {0.280085f, 0.672501f, 0.047413f},
                                {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kTritanopia{{{1.255528f, -0.076749f, -0.178779f},
                              {-0.078411f, 0.930809f, 0.147602f},
                              {0.004733f, 0.691367f, 0.303900f}}};

// Lightness runs from 0 for black to 100 for white, and greys have the other two values near 0.
// Alpha is ignored.
std::array<float, 3> lab(RGBA c) {
  float r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
  // sRGB to XYZ (D65), relative to the white point.
  float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  // Near black a straight line replaces the cube root, whose slope grows without limit at 0.
  auto f = [](float t) {
    return t > 216.0f / 24389 ? std::cbrt(t) : (24389.0f / 27 * t + 16) / 116;
  };
  float fx = f(x), fy = f(y), fz = f(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

}  // namespace

RGBA simulate(RGBA c, Vision v) {
  const Matrix* m = v == Vision::Protanopia     ? &kProtanopia
                    : v == Vision::Deuteranopia ? &kDeuteranopia
                    : v == Vision::Tritanopia   ? &kTritanopia
                                                : nullptr;
  // Normal vision returns the exact input, with no rounding through linear light.
  if (!m) return c;
  float in[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
  float out[3];
  for (int i = 0; i < 3; ++i) out[i] = (*m)[i][0] * in[0] + (*m)[i][1] * in[1] + (*m)[i][2] * in[2];
  return {fromLinear(out[0]), fromLinear(out[1]), fromLinear(out[2]), c.a};
}

// Straight-line distance in CIELAB; black against white gives about 100.
float colourDifference(RGBA a, RGBA b) {
  auto la = lab(a), lb = lab(b);
  return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

}  // namespace brawl::fe
