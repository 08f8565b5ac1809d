// Fills batches of untextured triangles with per-vertex colour straight into
// a 32-bit surface, blended source over, pixel for pixel as SDL's software
// renderer fills them (whole-pixel corners, pixel centres sampled, the
// top-left rule, colours interpolated and blended the same way) but without
// the temporary surface it makes, clears and blits for every triangle.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace brawl::fe {

class TriangleFill {
 public:
  // Whether `s` can be filled: 4 bytes a pixel, a byte a channel.
  static bool fits(const SDL_Surface* s);
  // The indexed triangles (three indices each) of `v`, their positions
  // offset by `origin` (the viewport's corner), drawn within `clip`. The
  // surface must fit and be locked if it needs to be.
  void fill(SDL_Surface* s, const SDL_Rect& clip, SDL_Point origin, const SDL_Vertex* v,
            int vertices, const int* idx, int indices);
  // See-through colours blended to the nearest level, as a GPU blends, not
  // floored as SDL's software renderer does: for pictures painted once,
  // where a wide faint gradient (a sun's halo, a haze) would otherwise
  // darken all it covers by a level or two and show its edge.
  void setRounded(bool rounded) { rounded_ = rounded; }

 private:
  struct Corner {
    std::int64_t x, y;  // half pixels
  };
  std::vector<Corner> corners_;
  bool rounded_ = false;
};

// A picture's pixels kept in memory (32-bit ARGB, straight alpha), with each
// row's runs of pixels that are not clear, told opaque or see-through, so
// that a copy skips the clear ones and copies the opaque ones as they are.
class KeptPixels {
 public:
  // Takes `argb`, which must be SDL_PIXELFORMAT_ARGB8888.
  explicit KeptPixels(SDL_Surface* argb);
  ~KeptPixels();
  KeptPixels(const KeptPixels&) = delete;
  KeptPixels& operator=(const KeptPixels&) = delete;
  SDL_Surface* surface() const { return s_; }
  // After its pixels changed.
  void update();
  // Whether the colours are multiplied by their alpha already (shapes
  // blended into a clear picture leave them so), to be put in as such.
  bool premultiplied() const { return premultiplied_; }
  void setPremultiplied(bool premultiplied) { premultiplied_ = premultiplied; }
  struct Run {
    int from = 0, to = 0;  // [from, to)
    bool opaque = false;
  };
  // Row y's runs, left to right.
  const Run* runsBegin(int y) const {
    return runs_.data() + rowStart_[static_cast<std::size_t>(y)];
  }
  const Run* runsEnd(int y) const {
    return runs_.data() + rowStart_[static_cast<std::size_t>(y) + 1];
  }

 private:
  SDL_Surface* s_;
  bool premultiplied_ = false;
  std::vector<Run> runs_;
  std::vector<std::size_t> rowStart_;
};

// A kept picture put into a surface that TriangleFill fits, as SDL's
// software renderer copies one: unscaled, its top-left corner at `at`,
// within `clip`, its colour and alpha multiplied by `mod`, blended (straight
// alpha, or premultiplied when the pixels are) or copied as it is. False for what it does not do
// (another blend mode, a tinted opaque copy): SDL is left to draw that.
bool copyPixels(SDL_Surface* dst, const SDL_Rect& clip, const KeptPixels& src, SDL_Point at,
                SDL_BlendMode mode, SDL_Color mod);

}  // namespace brawl::fe
