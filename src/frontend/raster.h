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

 private:
  struct Corner {
    std::int64_t x, y;  // half pixels
  };
  std::vector<Corner> corners_;
};

}  // namespace brawl::fe
