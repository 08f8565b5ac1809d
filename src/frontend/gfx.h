// Flat vector drawing on an SDL renderer: triangles batched into one
// SDL_RenderGeometry call, with circles, capsules, rounded boxes and
// gradients built from them. Coordinates are target pixels, y down.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "frontend/raster.h"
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

// Whether `r` is SDL's software renderer (which draws into memory: our own
// fill and copies can do its work there).
bool softwareRenderer(SDL_Renderer* r);

class Gfx {
 public:
  explicit Gfx(SDL_Renderer* r) : r_(r) {}
  SDL_Renderer* renderer() const { return r_; }

  // With SDL's software renderer, triangles are filled by our own
  // TriangleFill straight into the window's surface (or the one given here
  // for a renderer made on a surface; nullptr forgets it), as SDL would fill
  // them but several times faster. Drawing into a texture, at a scale or in
  // another blend mode goes through SDL.
  static void fillInto(SDL_Renderer* r, SDL_Surface* s);
  // Off: every triangle goes through SDL (to compare the two).
  void setOwnFill(bool on) { ownFill_ = on; }
  // How many triangles it has filled itself.
  std::uint64_t trianglesFilled() const { return filled_; }

  // Filled shapes get a soft rim one pixel wide, faded to nothing outwards:
  // smooth edges at the picture's own resolution.
  void tri(P a, P b, P c, RGBA ca, RGBA cb, RGBA cc);
  void tri(P a, P b, P c, RGBA col) { tri(a, b, c, col, col, col); }
  void quad(P a, P b, P c, P d, RGBA col);
  void quad(P a, P b, P c, P d, RGBA ca, RGBA cb, RGBA cc, RGBA cd);
  void poly(const P* pts, int n, RGBA col);  // a simple polygon, as a fan from the first point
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

  // A texture (a label, a cached layer) at `dst`, tinted by `mod`. `version`
  // tells apart two pictures that one texture held at different times.
  // `pixels`: the same picture kept in memory (ARGB), which the software
  // renderer's frame copies itself.
  void copy(SDL_Texture* texture, const SDL_FRect& dst, RGBA mod = {}, std::uint64_t version = 0,
            const KeptPixels* pixels = nullptr);

  // Ends the current batch of triangles: call before drawing a texture and at
  // the end. Drawing straight away (the default) sends it to the renderer.
  void flush();
  // While recording, nothing reaches the renderer until submit(), so that a
  // frame can first be compared with the one before it.
  void setRecording(bool on) { recording_ = on; }
  // Whether what was recorded since the last submit() or discard() differs
  // from what was recorded before that.
  bool changed();
  // Whether what was recorded starts by copying an opaque picture over all
  // of [0, w) x [0, h): then nothing drawn there before it shows.
  bool startsCovered(int w, int h) const;
  // Sends what was recorded to the renderer.
  void submit();
  // Drops what was recorded without drawing it (the picture shown is the same).
  void discard();
  // Draws what was recorded straight into `s` (a picture's pixels) with our
  // own fill and copies; false, drawing nothing, when some of it needs SDL
  // (a texture without kept pixels). Either way the recording is dropped.
  bool submitInto(SDL_Surface* s);

 private:
  struct Command {
    SDL_Texture* texture = nullptr;  // none: a batch of triangles
    const KeptPixels* pixels = nullptr;
    int firstVertex = 0, vertices = 0, firstIndex = 0, indices = 0;
    SDL_FRect dst{};
    RGBA mod{};
    std::uint64_t version = 0;
    bool operator==(const Command& o) const;
  };
  struct Recording {
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    std::vector<Command> commands;
    void clear() {
      v.clear();
      idx.clear();
      commands.clear();
    }
  };
  static int segmentsFor(float r);
  int vert(P p, RGBA c);
  // The soft rim around the closed outline of the `n` vertices from `first`.
  void rim(int first, int n);
  void grow();
  void closeBatch();
  bool grownConvex(const P* pts, int n, float ow, RGBA col);
  void play(const Recording& r);
  SDL_Surface* straightSurface();
  bool fillStraight(const Recording& r, const Command& c);
  bool copyStraight(const Command& c);
  // The surface, viewport and clip our own fill and copies draw into now.
  struct Straight {
    SDL_Surface* s = nullptr;
    SDL_Rect vp{}, clip{};
    bool empty = false;  // nothing to draw: the clip is empty
  };
  Straight straightTarget();
  SDL_Surface* into_ = nullptr;  // submitInto's
  void rotate();
  SDL_Renderer* r_;
  bool recording_ = false;
  bool ownFill_ = true;
  int software_ = -1;  // unknown yet
  std::uint64_t filled_ = 0;
  TriangleFill fill_;
  Recording now_, last_;
  int batchVertex_ = 0, batchIndex_ = 0;
  std::vector<P> scratch_, scratch2_, scratch3_;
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
