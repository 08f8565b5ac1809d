// Flat vector drawing on an SDL renderer: triangles batched into one
// SDL_RenderGeometry call, with circles, capsules, rounded boxes and
// gradients built from them. Coordinates are target pixels, y down.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/types.h"

namespace brawl::fe {

struct RGBA {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

RGBA rgba(Color c);
RGBA hex(std::uint32_t rrggbb, std::uint8_t a = 255);
RGBA mix(RGBA a, RGBA b, float t);  // t = 0: a, 1: b
RGBA shade(RGBA c, float k);        // k < 1 darker, > 1 lighter (towards white)
RGBA alpha(RGBA c, float a);        // multiplies the alpha

struct P {
  float x = 0.0f, y = 0.0f;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float len(P a);

// Maps local drawing coordinates (y up) to target pixels (y down).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
  P operator()(P p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  P operator()(float x, float y) const { return (*this)({x, y}); }
  // Applies `local` first, then this.
  Affine operator*(const Affine& local) const;
  float scale() const;  // mean length scale, for radii
  static Affine translate(float x, float y);
  static Affine rotate(float radians);
  static Affine scaling(float sx, float sy);
};

class Gfx {
 public:
  explicit Gfx(SDL_Renderer* r) : r_(r) {}
  SDL_Renderer* renderer() const { return r_; }

  void tri(P a, P b, P c, RGBA ca, RGBA cb, RGBA cc);
  void tri(P a, P b, P c, RGBA col) { tri(a, b, c, col, col, col); }
  void quad(P a, P b, P c, P d, RGBA col);
  void quad(P a, P b, P c, P d, RGBA ca, RGBA cb, RGBA cc, RGBA cd);
  void poly(const P* pts, int n, RGBA col);  // convex, as a fan
  void rect(float x, float y, float w, float h, RGBA col);
  void vGradient(float x, float y, float w, float h, RGBA top, RGBA bottom);
  void circle(P c, float r, RGBA col);
  void radial(P c, float r, RGBA inner, RGBA outer);  // soft glow
  void ring(P c, float r, float width, RGBA col);
  void arc(P c, float r, float width, float from, float to, RGBA col);  // radians, y down
  void capsule(P a, P b, float r, RGBA col);
  void line(P a, P b, float width, RGBA col);
  void roundRect(float x, float y, float w, float h, float radius, RGBA col);
  // Shapes with a dark outline of `ow` pixels outside the fill.
  void outlinedCircle(P c, float r, float ow, RGBA fill, RGBA outline);
  void outlinedCapsule(P a, P b, float r, float ow, RGBA fill, RGBA outline);
  void outlinedRoundRect(float x, float y, float w, float h, float radius, float ow, RGBA fill,
                         RGBA outline);
  void outlinedPoly(const P* pts, int n, float ow, RGBA fill, RGBA outline);

  // Sends the batched triangles; call before drawing a texture and at the end.
  void flush();

 private:
  static int segmentsFor(float r);
  int vert(P p, RGBA c);
  SDL_Renderer* r_;
  std::vector<SDL_Vertex> v_;
  std::vector<int> idx_;
};

// Draws in local units (y up) through an affine map, with a dark outline of
// `ow` pixels unless asked otherwise.
struct Pen {
  Gfx& g;
  Affine m;
  float ow = 2.0f;
  RGBA ink{20, 18, 30, 255};

  float px(float units) const { return units * m.scale(); }
  void circle(P c, float r, RGBA fill, bool outline = true) const;
  void capsule(P a, P b, float r, RGBA fill, bool outline = true) const;
  void poly(std::initializer_list<P> pts, RGBA fill, bool outline = true) const;
  void polyN(const P* pts, int n, RGBA fill, bool outline = true) const;
  void box(float x0, float y0, float x1, float y1, RGBA fill, bool outline = true) const;
  void line(P a, P b, float widthUnits, RGBA col) const;
};

}  // namespace brawl::fe
