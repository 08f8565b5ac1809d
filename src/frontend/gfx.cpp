/*
 * Turns shapes into triangles and texture copies into commands, then plays them in order, either
 * by writing straight to a surface or through SDL. Shape calls append vertices and indices to
 * now_; closeBatch() cuts those into a command whenever a texture copy or a flush comes, which
 * keeps the drawing order. Submitting moves now_ to last_, the picture changed() compares the next
 * one with. While recording, nothing is played until submit() or submitInto() is called. Most
 * shapes get a one-pixel transparent rim as their soft edge, and Pen maps points through its own
 * transform before using the same calls.
 */
#include "frontend/gfx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace brawl::fe {

namespace {
constexpr float kPi = 3.14159265358979f;
// Adds 0.5 to round to the nearest value; the clamp comes first, so the highest sum is 255.5,
// which still truncates to 255.
std::uint8_t clampByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}
}  // namespace

RGBA rgba(Color c) { return {c.r, c.g, c.b, c.a}; }
// Reads 0xRRGGBB; the casts drop the higher bits.
RGBA hex(std::uint32_t v, std::uint8_t a) {
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v), a};
}
RGBA mix(RGBA a, RGBA b, float t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) { return clampByte(x + (y - x) * t); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}
// Up to 1 this multiplies towards black; above 1 it blends towards white by the excess, so 1.45 is
// 45% white. Alpha is kept in both cases.
RGBA shade(RGBA c, float k) {
  if (k <= 1.0f) return {clampByte(c.r * k), clampByte(c.g * k), clampByte(c.b * k), c.a};
  return mix(c, RGBA{255, 255, 255, c.a}, std::min(1.0f, k - 1.0f));
}
// Multiplies the alpha already there: 200 with a = 0.5 gives 100.
RGBA alpha(RGBA c, float a) { return {c.r, c.g, c.b, clampByte(c.a * a)}; }

float len(P a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// The right-hand transform is applied to a point first, then this one.
Affine Affine::operator*(const Affine& l) const {
  Affine o;
  o.a = a * l.a + c * l.b;
  o.b = b * l.a + d * l.b;
  o.c = a * l.c + c * l.d;
  o.d = b * l.c + d * l.d;
  o.tx = a * l.tx + c * l.ty + tx;
  o.ty = b * l.tx + d * l.ty + ty;
  return o;
}
// The square root of the area factor, so uneven scaling by 2 and 8 counts as 4.
float Affine::scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
Affine Affine::translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
Affine Affine::rotate(float r) {
  float cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}
Affine Affine::scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

int Gfx::vert(P p, RGBA c) {
  SDL_Vertex v;
  v.position = {p.x, p.y};
  v.color = {c.r, c.g, c.b, c.a};
  v.tex_coord = {0, 0};
  now_.v.push_back(v);
  // Indices are relative to the batch's first vertex, because the drawing calls are handed a
  // pointer to that vertex.
  return static_cast<int>(now_.v.size()) - 1 - batchVertex_;
}

// Called after a shape is complete. Flushing halfway would move the batch start and leave the
// shape's remaining indices pointing at the wrong vertices.
void Gfx::grow() {
  if (now_.idx.size() - static_cast<std::size_t>(batchIndex_) > 60000) flush();
}

// Adds a copy of the outline one pixel further out with alpha 0, so colour fades across the edge.
// Expects the shape's n outline vertices to lie one after another from `first`, in either
// direction of travel.
void Gfx::rim(int first, int n) {
  if (n < 3) return;
  const SDL_Vertex* v = now_.v.data() + batchVertex_ + first;
  auto at = [&](int i) { return P{v[i].position.x, v[i].position.y}; };
  // Twice the signed area; its sign tells the direction of travel and so which side is outside. A
  // polygon squashed to a line has no outside and gets no rim.
  float area = 0;
  for (int i = 0; i < n; ++i) {
    P a = at(i), b = at((i + 1) % n);
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 1e-3f) return;
  const float side = area > 0 ? 1.0f : -1.0f;
  // Outward normal of each edge i -> i+1.
  scratch_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    P d = at((i + 1) % n) - at(i);
    float l = len(d);
    // Repeated points give an edge without direction; its zero normal lets the neighbouring edge
    // decide the corner.
    scratch_[i] = l > 1e-5f ? P{d.y / l * side, -d.x / l * side} : P{0, 0};
  }
  int outer = static_cast<int>(now_.v.size()) - batchVertex_;
  for (int i = 0; i < n; ++i) {
    P n1 = scratch_[(i + n - 1) % n], n2 = scratch_[i];
    P m = n1 + n2;
    float l = len(m);
    // The normals cancel at a hairpin or are both missing, so a single one is used.
    if (l < 1e-4f)
      m = len(n2) > 0 ? n2 : n1;
    else
      m = m * (1.0f / l);
    // At a square corner the product is 0.707, so the vertex moves 1.41 pixels diagonally, one
    // pixel from either edge. The floor of 0.5 limits a sharp spike to 2 pixels.
    float k = std::max(0.5f, m.x * n2.x + m.y * n2.y);  // keeps the rim one pixel wide at corners
    // Copied before vert() is called, as growing the vector can invalidate what `v` points to.
    const SDL_Color col = v[i].color;
    vert(at(i) + m * (1.0f / k), RGBA{col.r, col.g, col.b, 0});
    v = now_.v.data() + batchVertex_ + first;  // push_back may have moved the vertices
  }
  // Two triangles per edge join the outline to its transparent copy.
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    now_.idx.insert(now_.idx.end(),
                    {first + i, first + j, outer + j, first + i, outer + j, outer + i});
  }
}

void Gfx::tri(P a, P b, P c, RGBA ca, RGBA cb, RGBA cc) {
  if (ca.a == 0 && cb.a == 0 && cc.a == 0) return;
  int i0 = vert(a, ca);
  // A braced list is evaluated from left to right, so a, b and c become consecutive vertices, as
  // rim() needs.
  now_.idx.insert(now_.idx.end(), {i0, vert(b, cb), vert(c, cc)});
  rim(i0, 3);
  grow();
}

void Gfx::quad(P a, P b, P c, P d, RGBA col) { quad(a, b, c, d, col, col, col, col); }
void Gfx::quad(P a, P b, P c, P d, RGBA ca, RGBA cb, RGBA cc, RGBA cd) {
  if (ca.a == 0 && cb.a == 0 && cc.a == 0 && cd.a == 0) return;
  int i0 = vert(a, ca), i1 = vert(b, cb), i2 = vert(c, cc), i3 = vert(d, cd);
  // Splits along the diagonal from a to c, so the corners must be given in order around the shape.
  now_.idx.insert(now_.idx.end(), {i0, i1, i2, i0, i2, i3});
  rim(i0, 4);
  grow();
}

// A fan from the first point: it fills convex shapes correctly, while a dent could be painted
// over. Fewer than three points draw nothing.
void Gfx::poly(const P* pts, int n, RGBA col) {
  if (n < 3 || col.a == 0) return;
  int first = vert(pts[0], col);
  int prev = vert(pts[1], col);
  for (int i = 2; i < n; ++i) {
    int cur = vert(pts[i], col);
    now_.idx.insert(now_.idx.end(), {first, prev, cur});
    prev = cur;
  }
  rim(first, n);
  grow();
}

void Gfx::rect(float x, float y, float w, float h, RGBA col) {
  quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, col);
}

void Gfx::vGradient(float x, float y, float w, float h, RGBA top, RGBA bottom) {
  quad({x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, top, top, bottom, bottom);
}

// A radius of 10 gives 19 segments. The upper limit of 72 also sets the size of the fixed point
// arrays in capsule() and roundRect().
int Gfx::segmentsFor(float r) { return std::clamp(static_cast<int>(r * 0.9f) + 10, 12, 72); }

void Gfx::circle(P c, float r, RGBA col) {
  if (col.a != 0) radial(c, r, col, col);
}

// A fan around a centre vertex, so the colour blends from `inner` to `outer`.
void Gfx::radial(P c, float r, RGBA inner, RGBA outer) {
  if (r <= 0 || (inner.a == 0 && outer.a == 0)) return;
  int n = segmentsFor(r);
  int centre = vert(c, inner);
  int first = vert({c.x + r, c.y}, outer), prev = first;
  for (int i = 1; i < n; ++i) {
    float t = 2 * kPi * i / n;
    int cur = vert({c.x + r * std::cos(t), c.y + r * std::sin(t)}, outer);
    now_.idx.insert(now_.idx.end(), {centre, prev, cur});
    prev = cur;
  }
  // Closes the circle on its first vertex, not a duplicate, so rim() sees n distinct points.
  now_.idx.insert(now_.idx.end(), {centre, prev, first});
  if (outer.a != 0) rim(first, n);  // a glow fades out by itself
  grow();
}

// The stroke is centred on r, and the angles are in radians. Its soft edges are built into the
// strip, so rim() is not called.
void Gfx::arc(P c, float r, float w, float from, float to, RGBA col) {
  if (r <= 0 || w <= 0 || col.a == 0) return;
  // Segments follow the share of the circle covered: a quarter at radius 50 takes 55 / 4 = 13
  // whole steps plus one.
  int n = std::max(4, static_cast<int>(segmentsFor(r) * std::fabs(to - from) / (2 * kPi)) + 1);
  // A stroke wider than the diameter would give a negative inner radius; 0 makes it a filled
  // sector.
  float ri = std::max(0.0f, r - w * 0.5f), ro = r + w * 0.5f;
  RGBA clear = alpha(col, 0);
  // One strip, with a soft rim along its outer and inner edges.
  int base = static_cast<int>(now_.v.size()) - batchVertex_;
  // Every step adds four vertices along one direction: clear, solid, solid, clear. n steps need n
  // + 1 such columns.
  for (int i = 0; i <= n; ++i) {
    float t = from + (to - from) * i / n;
    P dir{std::cos(t), std::sin(t)};
    vert(c + dir * (ro + 1.0f), clear);
    vert(c + dir * ro, col);
    vert(c + dir * ri, col);
    vert(c + dir * std::max(0.0f, ri - 1.0f), clear);
  }
  for (int i = 0; i < n; ++i) {
    int a = base + 4 * i, b = a + 4;
    // The three bands between neighbouring columns: outer fade, solid stroke, inner fade.
    for (int k = 0; k < 3; ++k)
      now_.idx.insert(now_.idx.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
  }
  grow();
}

void Gfx::ring(P c, float r, float w, RGBA col) { arc(c, r, w, 0, 2 * kPi, col); }

void Gfx::capsule(P a, P b, float r, RGBA col) {
  if (r <= 0 || col.a == 0) return;
  P d = b - a;
  float l = len(d);
  // Points this close give no dependable direction, so a circle stands in.
  if (l < 1e-3f) {
    circle(a, r, col);
    return;
  }
  // One outline: a half circle at each end joined by the two sides.
  float ang = std::atan2(d.y, d.x);
  // At most 72 / 2 = 36 steps, so 37 points an end and 74 in total, which fit in the 76 of the
  // array. Raising the limit in segmentsFor() would need a larger array.
  int half = std::max(6, segmentsFor(r) / 2);
  P pts[2 * 37 + 2];
  int n = 0;
  for (int i = 0; i <= half; ++i) {
    float t = ang - kPi / 2 + kPi * i / half;
    pts[n++] = {b.x + r * std::cos(t), b.y + r * std::sin(t)};
  }
  for (int i = 0; i <= half; ++i) {
    float t = ang + kPi / 2 + kPi * i / half;
    pts[n++] = {a.x + r * std::cos(t), a.y + r * std::sin(t)};
  }
  poly(pts, n, col);
}

void Gfx::line(P a, P b, float w, RGBA col) {
  P d = b - a;
  float l = len(d);
  if (l < 1e-4f) return;
  // Half the width at a right angle to the line; the ends are cut square at a and b.
  P n{-d.y / l * w * 0.5f, d.x / l * w * 0.5f};
  quad(a + n, b + n, b - n, a - n, col);
}

void Gfx::roundRect(float x, float y, float w, float h, float radius, RGBA col) {
  if (w <= 0 || h <= 0 || col.a == 0) return;
  // Half the shorter side is the most that fits; there, the corners meet and the end becomes
  // round.
  radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  if (radius < 0.5f) return rect(x, y, w, h, col);
  // No more than 72 / 4 = 18 steps, hence 19 points for each of the four corners.
  int q = std::max(3, segmentsFor(radius) / 4);
  P pts[4 * 19];
  int n = 0;
  // The order must match the start angles below, which begin at -90 degrees and advance a quarter
  // turn per corner, so that the outline never crosses itself.
  const P centres[4] = {{x + w - radius, y + radius},
                        {x + w - radius, y + h - radius},
                        {x + radius, y + h - radius},
                        {x + radius, y + radius}};
  for (int k = 0; k < 4; ++k) {
    float start = -kPi / 2 + k * kPi / 2;
    for (int i = 0; i <= q; ++i) {
      float t = start + (kPi / 2) * i / q;
      pts[n++] = {centres[k].x + radius * std::cos(t), centres[k].y + radius * std::sin(t)};
    }
  }
  poly(pts, n, col);
}

// The outline is a larger disc underneath, so its colour shows through a see-through fill.
void Gfx::outlinedCircle(P c, float r, float ow, RGBA fill, RGBA outline) {
  circle(c, r + ow, outline);
  circle(c, r, fill);
}

void Gfx::outlinedCapsule(P a, P b, float r, float ow, RGBA fill, RGBA outline) {
  capsule(a, b, r + ow, outline);
  capsule(a, b, r, fill);
}

void Gfx::outlinedRoundRect(float x, float y, float w, float h, float radius, float ow, RGBA fill,
                            RGBA outline) {
  roundRect(x - ow, y - ow, w + 2 * ow, h + 2 * ow, radius + ow, outline);
  roundRect(x, y, w, h, radius, fill);
}

// The outline of an opaque convex polygon: the polygon grown by `ow`, its
// corners rounded. It covers what a capsule along each edge would, in far
// fewer triangles; false when the polygon is not convex.
bool Gfx::grownConvex(const P* pts, int n, float ow, RGBA col) {
  // Uses other scratch buffers than scratch_, which rim() overwrites while poly() below is still
  // reading `out`.
  std::vector<P>& edges = scratch2_;
  edges.clear();
  for (int i = 0; i < n; ++i) {
    P d = pts[(i + 1) % n] - pts[i];
    if (len(d) > 1e-4f) edges.push_back(d);
  }
  const int m = static_cast<int>(edges.size());
  if (m < 3) return false;
  float turn = 0;
  for (int i = 0; i < m; ++i) {
    P a = edges[i], b = edges[(i + 1) % m];
    float cross = a.x * b.y - a.y * b.x;
    // Nearly straight corners have a cross product dominated by rounding, so they do not vote on
    // the turning direction.
    if (std::fabs(cross) < 1e-6f * len(a) * len(b)) continue;
    if (turn == 0) turn = cross;
    // Two corners turning opposite ways mean a dent, and the caller falls back to capsules.
    if ((cross > 0) != (turn > 0)) return false;
  }
  if (turn == 0) return false;
  const float side = turn > 0 ? 1.0f : -1.0f;  // the outward normal's side
  const int perRadian = std::max(6, segmentsFor(ow) / 2);
  std::vector<P>& out = scratch3_;
  out.clear();
  int e = 0;
  // `e` advances with the edges kept above, skipping the same short ones, so edges[e] always
  // matches `d`.
  for (int i = 0; i < n && e < m; ++i) {
    P d = pts[(i + 1) % n] - pts[i];
    if (len(d) <= 1e-4f) continue;
    // Arc around the edge's start from the previous edge's normal to this one's.
    P prev = edges[(e + m - 1) % m];
    float a0 = std::atan2(-prev.x * side, prev.y * side);
    float a1 = std::atan2(-d.x * side, d.y * side);
    // Brought into one turn in the polygon's own direction. From 180 to -90 degrees the difference
    // is -270, and adding a full turn gives the true corner of 90.
    float sweep = a1 - a0;
    while (sweep * side < 0) sweep += 2 * kPi * side;
    while (sweep * side > 2 * kPi) sweep -= 2 * kPi * side;
    // `perRadian` is applied per half turn here: a value of 6 gives a square corner about 3 steps.
    int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kPi * perRadian)));
    for (int k = 0; k <= steps; ++k) {
      float t = a0 + sweep * static_cast<float>(k) / static_cast<float>(steps);
      out.push_back({pts[i].x + ow * std::cos(t), pts[i].y + ow * std::sin(t)});
    }
    ++e;
  }
  poly(out.data(), static_cast<int>(out.size()), col);
  return true;
}

void Gfx::outlinedPoly(const P* pts, int n, float ow, RGBA fill, RGBA outline) {
  if (ow > 0) {
    // Capsules under a see-through fill would show through it.
    if (outline.a < 255 || fill.a < 255 || !grownConvex(pts, n, ow, outline))
      for (int i = 0; i < n; ++i) capsule(pts[i], pts[(i + 1) % n], ow, outline);
  }
  // The fill comes last and hides the inner half of the outline.
  poly(pts, n, fill);
}

void Gfx::copy(SDL_Texture* texture, const SDL_FRect& dst, RGBA mod, std::uint64_t version,
               const KeptPixels* pixels) {
  if (!texture || mod.a == 0) return;
  // Shapes drawn so far become a command of their own first, so they stay underneath the texture.
  closeBatch();
  Command c;
  c.texture = texture;
  c.pixels = pixels;
  c.dst = dst;
  c.mod = mod;
  // Lets changed() notice new content in a texture whose pointer is still the same.
  c.version = version;
  now_.commands.push_back(c);
  if (!recording_) submit();
}

bool Gfx::Command::operator==(const Command& o) const {
  return texture == o.texture && firstVertex == o.firstVertex && vertices == o.vertices &&
         firstIndex == o.firstIndex && indices == o.indices && dst.x == o.dst.x &&
         dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h && mod.r == o.mod.r &&
         mod.g == o.mod.g && mod.b == o.mod.b && mod.a == o.mod.a && version == o.version;
}

// True when the first command overwrites the whole w by h area: an untinted, unblended texture
// from the top left corner. Whatever was there before cannot show through. A blend mode that
// cannot be read counts as not covering.
bool Gfx::startsCovered(int w, int h) const {
  if (now_.commands.empty()) return false;
  const Command& c = now_.commands.front();
  if (!c.texture || c.mod.r != 255 || c.mod.g != 255 || c.mod.b != 255 || c.mod.a != 255)
    return false;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  if (SDL_GetTextureBlendMode(c.texture, &mode) != 0 || mode != SDL_BLENDMODE_NONE) return false;
  return c.dst.x == 0 && c.dst.y == 0 && c.dst.w >= static_cast<float>(w) &&
         c.dst.h >= static_cast<float>(h);
}

void Gfx::closeBatch() {
  // Without new indices no command is added, so calling this twice in a row is harmless.
  if (now_.idx.size() > static_cast<std::size_t>(batchIndex_)) {
    Command c;
    c.firstVertex = batchVertex_;
    c.vertices = static_cast<int>(now_.v.size()) - batchVertex_;
    c.firstIndex = batchIndex_;
    c.indices = static_cast<int>(now_.idx.size()) - batchIndex_;
    now_.commands.push_back(c);
  }
  // The next batch starts where the vectors end now, and vert() counts from there.
  batchVertex_ = static_cast<int>(now_.v.size());
  batchIndex_ = static_cast<int>(now_.idx.size());
}

void Gfx::flush() {
  closeBatch();
  if (!recording_) submit();
}

// Pending shapes are closed into a command first so that they take part. Vertices are compared
// byte by byte, which works because vert() fills in every field; the size test before it keeps
// memcmp within both vectors.
bool Gfx::changed() {
  closeBatch();
  return now_.commands != last_.commands || now_.idx != last_.idx ||
         now_.v.size() != last_.v.size() ||
         (!now_.v.empty() &&
          std::memcmp(now_.v.data(), last_.v.data(), now_.v.size() * sizeof(SDL_Vertex)) != 0);
}

bool softwareRenderer(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

namespace {
// Renderers made on a surface of their own, and that surface.
std::vector<std::pair<SDL_Renderer*, SDL_Surface*>>& surfaceRenderers() {
  static std::vector<std::pair<SDL_Renderer*, SDL_Surface*>> all;
  return all;
}
}  // namespace

void Gfx::fillInto(SDL_Renderer* r, SDL_Surface* s) {
  auto& all = surfaceRenderers();
  // Removes any earlier entry for this renderer, so a null surface simply unregisters it.
  std::erase_if(all, [r](const auto& e) { return e.first == r; });
  if (s) all.emplace_back(r, s);
}

// Returns the surface the renderer's pixels end up in when writing there directly gives what SDL
// would draw, or null to leave the work to SDL. Scaling, a render target or another blend mode
// rules it out.
SDL_Surface* Gfx::straightSurface() {
  // BRAWL_SDL_TRIANGLES=1 leaves every triangle to SDL (to compare the two).
  static const bool sdlOnly = [] {
    const char* v = std::getenv("BRAWL_SDL_TRIANGLES");
    return v && *v && std::strcmp(v, "0") != 0;
  }();
  if (!ownFill_ || sdlOnly) return nullptr;
  // Negative means not asked yet; the answer is kept for later calls.
  if (software_ < 0) software_ = softwareRenderer(r_);
  if (!software_ || SDL_GetRenderTarget(r_)) return nullptr;
  float sx = 0, sy = 0;
  SDL_RenderGetScale(r_, &sx, &sy);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(r_, &mode);
  if (sx != 1.0f || sy != 1.0f || mode != SDL_BLENDMODE_BLEND) return nullptr;
  SDL_Surface* s = nullptr;
  for (const auto& [renderer, surface] : surfaceRenderers())
    if (renderer == r_) s = surface;
  // The window's surface is the one SDL's software renderer draws into.
  if (!s)
    if (SDL_Window* w = SDL_RenderGetWindow(r_)) s = SDL_GetWindowSurface(w);
  return TriangleFill::fits(s) ? s : nullptr;
}

Gfx::Straight Gfx::straightTarget() {
  Straight t;
  // Set during submitInto(): the given surface replaces the renderer's, with no viewport or clip
  // of its own.
  if (into_) {
    t.s = into_;
    t.vp = t.clip = {0, 0, into_->w, into_->h};
    return t;
  }
  t.s = straightSurface();
  if (!t.s) return t;
  SDL_RenderGetViewport(r_, &t.vp);
  t.clip = t.vp;
  if (SDL_RenderIsClipEnabled(r_)) {
    SDL_Rect cr{};
    SDL_RenderGetClipRect(r_, &cr);
    // SDL gives the clip relative to the viewport: with the viewport at x = 100, a clip at 20
    // starts at 120 on the surface.
    cr.x += t.vp.x;
    cr.y += t.vp.y;
    t.empty = !SDL_IntersectRect(&t.vp, &cr, &t.clip);
  }
  // SDL queues its drawing. Without this, older queued commands would land on top of pixels
  // written directly.
  SDL_RenderFlush(r_);  // what SDL still holds comes first
  return t;
}

// False asks play() to hand the command to SDL. A clip that leaves nothing visible returns true,
// as the command is then already dealt with.
bool Gfx::fillStraight(const Recording& r, const Command& c) {
  Straight t = straightTarget();
  if (!t.s) return false;
  if (t.empty) return true;
  const bool lock = SDL_MUSTLOCK(t.s);
  if (lock && SDL_LockSurface(t.s) != 0) return false;
  fill_.fill(t.s, t.clip, SDL_Point{t.vp.x, t.vp.y}, r.v.data() + c.firstVertex, c.vertices,
             r.idx.data() + c.firstIndex, c.indices);
  if (lock) SDL_UnlockSurface(t.s);
  filled_ += static_cast<std::uint64_t>(c.indices / 3);
  return true;
}

bool Gfx::copyStraight(const Command& c) {
  if (!c.pixels) return false;
  const SDL_Surface* src = c.pixels->surface();
  // Pixels are copied one to one, so a scaled copy is left to SDL.
  if (static_cast<int>(c.dst.w) != src->w || static_cast<int>(c.dst.h) != src->h) return false;
  Straight t = straightTarget();
  if (!t.s) return false;
  if (t.empty) return true;
  // Where SDL's software renderer would put it: the corner and size truncated.
  const SDL_Point at{static_cast<int>(static_cast<float>(t.vp.x) + c.dst.x),
                     static_cast<int>(static_cast<float>(t.vp.y) + c.dst.y)};
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(c.texture, &mode);
  const bool lock = SDL_MUSTLOCK(t.s);
  if (lock && SDL_LockSurface(t.s) != 0) return false;
  const bool done =
      copyPixels(t.s, t.clip, *c.pixels, at, mode, {c.mod.r, c.mod.g, c.mod.b, c.mod.a});
  if (lock) SDL_UnlockSurface(t.s);
  return done;
}

// Draws everything or nothing: each texture command is checked before the first pixel is written,
// because play() would otherwise send an unsuitable one to the renderer and not to `s`.
bool Gfx::submitInto(SDL_Surface* s) {
  closeBatch();
  bool can = TriangleFill::fits(s);
  for (const Command& c : now_.commands) {
    if (!c.texture) continue;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(c.texture, &mode);
    const bool tinted = c.mod.r != 255 || c.mod.g != 255 || c.mod.b != 255 || c.mod.a != 255;
    can = can && c.pixels && static_cast<int>(c.dst.w) == c.pixels->surface()->w &&
          static_cast<int>(c.dst.h) == c.pixels->surface()->h &&
          (mode == SDL_BLENDMODE_BLEND || (mode == SDL_BLENDMODE_NONE && !tinted));
  }
  if (can) {
    into_ = s;
    // Switched on for this picture and off again, as the same filler serves ordinary drawing.
    fill_.setRounded(true);
    play(now_);
    fill_.setRounded(false);
    into_ = nullptr;
  }
  // Happens even when nothing could be drawn, so on false the picture has left now_ and a later
  // submit() will not show it.
  rotate();
  return can;
}

void Gfx::play(const Recording& r) {
  for (const Command& c : r.commands) {
    if (!c.texture) {
      if (fillStraight(r, c)) continue;
      SDL_RenderGeometry(r_, nullptr, r.v.data() + c.firstVertex, c.vertices,
                         r.idx.data() + c.firstIndex, c.indices);
      continue;
    }
    if (copyStraight(c)) continue;
    // SDL keeps these settings on the texture, so they are set before every copy, or an earlier
    // tint would remain.
    SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(c.texture, c.mod.a);
    SDL_RenderCopyF(r_, c.texture, nullptr, &c.dst);
  }
}

// The batch starts return to 0 because they are positions in now_, which has just been emptied.
void Gfx::rotate() {
  std::swap(now_, last_);
  now_.clear();
  batchVertex_ = batchIndex_ = 0;
}

void Gfx::submit() {
  closeBatch();
  play(now_);
  rotate();
}

// Drops the picture without playing it, yet still makes it the one changed() compares with next.
void Gfx::discard() {
  closeBatch();
  rotate();
}

void Pen::circle(P c, float r, RGBA fill, bool outline) const {
  // `ow` is passed on as it is while the radius goes through px(), so the outline width does not
  // follow the pen's scale.
  if (outline)
    g.outlinedCircle(m(c), px(r), ow, fill, ink);
  else
    g.circle(m(c), px(r), fill);
}

void Pen::capsule(P a, P b, float r, RGBA fill, bool outline) const {
  if (outline)
    g.outlinedCapsule(m(a), m(b), px(r), ow, fill, ink);
  else
    g.capsule(m(a), m(b), px(r), fill);
}

void Pen::polyN(const P* pts, int n, RGBA fill, bool outline) const {
  // Mapped in a copy, which leaves the caller's points in their own coordinates.
  std::vector<P> out(pts, pts + n);
  for (auto& p : out) p = m(p);
  if (outline)
    g.outlinedPoly(out.data(), n, ow, fill, ink);
  else
    g.poly(out.data(), n, fill);
}

void Pen::poly(std::initializer_list<P> pts, RGBA fill, bool outline) const {
  polyN(pts.begin(), static_cast<int>(pts.size()), fill, outline);
}

void Pen::box(float x0, float y0, float x1, float y1, RGBA fill, bool outline) const {
  // Goes through poly() so that the box turns with the transform, which an upright rectangle could
  // not.
  poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, fill, outline);
}

void Pen::line(P a, P b, float w, RGBA col) const { g.line(m(a), m(b), px(w), col); }

}  // namespace brawl::fe
