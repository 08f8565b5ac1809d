#include "frontend/raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brawl::fe {

namespace {

using I64 = std::int64_t;

// Far-off corners are pulled in to a million pixels, so that the edge
// functions (and colours weighted by them) stay well inside 64 bits.
constexpr float kFar = 1 << 20;

// Corners are whole pixels (truncated towards zero, as SDL does) counted in
// half pixels, so that a pixel's centre falls on whole numbers too.
I64 halfPixels(float p, int origin) {
  float c = p;
  if (!(c >= -kFar)) c = -kFar;  // also NaN
  if (c > kFar) c = kFar;
  return (static_cast<I64>(static_cast<int>(c)) + origin) * 2;
}

struct Edge {
  I64 w;               // the edge function at the row's first pixel centre
  I64 step;            // its change a pixel to the right
  I64 down;            // its change a row down
  I64 bias;            // 0 on a top or left edge, -1 elsewhere: shared edges are filled once
  double inverse = 0;  // 1 / |step|, to guess the span's end without dividing
};

// Narrows [lo, hi] to the pixels `i` from 0 to `last` at which
// e.w + i e.step + e.bias >= 0; false when there are none. The bound is
// guessed in floating point and then made exact.
bool clampSpan(const Edge& e, int last, int& lo, int& hi) {
  const I64 w = e.w + e.bias;
  if (e.step == 0) return w >= 0;
  if (e.step > 0) {
    if (w < 0) {
      // The first i with w + i step >= 0.
      I64 first = static_cast<I64>(static_cast<double>(-w) * e.inverse);
      while (w + first * e.step < 0) ++first;
      while (first > 0 && w + (first - 1) * e.step >= 0) --first;
      if (first > last) return false;
      lo = std::max(lo, static_cast<int>(first));
    }
    return true;
  }
  if (w < 0) return false;
  // The last i with w + i step >= 0.
  I64 final = static_cast<I64>(static_cast<double>(w) * e.inverse);
  while (w + final * e.step < 0) --final;
  while (w + (final + 1) * e.step >= 0) ++final;
  if (final < last) hi = std::min(hi, static_cast<int>(final));
  return true;
}

// One interpolated channel along a span: floor(n / area), exactly as an
// integer division would give it, from a running numerator.
struct Channel {
  I64 n, dn;
  int at(double inverse, I64 area) const {
    I64 q = static_cast<I64>(static_cast<double>(n) * inverse);
    while (q > 0 && q * area > n) --q;
    while ((q + 1) * area <= n) ++q;
    return static_cast<int>(std::min<I64>(q, 255));
  }
};

struct Format {
  int r, g, b, a;  // shifts; `a` is the spare byte when the surface keeps no alpha
  Uint32 opaque(int cr, int cg, int cb) const {
    return Uint32(cr) << r | Uint32(cg) << g | Uint32(cb) << b | Uint32(255) << a;
  }
  // The colour's share of a pixel blended at alpha `ca` (its alpha byte as
  // blending alpha over alpha gives it).
  Uint32 share(int cr, int cg, int cb, int ca) const {
    return Uint32(cr * ca >> 8) << r | Uint32(cg * ca >> 8) << g | Uint32(cb * ca >> 8) << b |
           Uint32(ca * 255 >> 8) << a;
  }
};

// What stays of pixel `d` under a colour of alpha 255 - `keep`.
inline Uint32 kept(Uint32 d, Uint32 keep) {
  return (((d & 0x00ff00ffu) * keep >> 8) & 0x00ff00ffu) |
         ((((d >> 8) & 0x00ff00ffu) * keep) & 0xff00ff00u);
}

// One colour's `share` put over the pixels [0, n) of a row, each keeping
// `keep` / 256 of itself.
void blendSpan(Uint32* p, int n, Uint32 share, Uint32 keep) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, a channel to 16 bits: the same floored products,
  // and sums that stay under 256.
  const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(static_cast<short>(keep));
  const __m128i add = _mm_set1_epi32(static_cast<int>(share));
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                     _mm_add_epi8(_mm_packus_epi16(lo, hi), add));
  }
#endif
  for (; i < n; ++i) p[i] = share + kept(p[i], keep);
}

inline void blend(Uint32& px, const Format& f, int cr, int cg, int cb, int ca) {
  if (ca == 0) return;
  if (ca == 255) {
    px = f.opaque(cr, cg, cb);
    return;
  }
  px = f.share(cr, cg, cb, ca) + kept(px, static_cast<Uint32>(255 - ca));
}

// x / 255 for 0 <= x <= 65025.
inline Uint32 by255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// x / 255 to the nearest whole for 0 <= x <= 65025.
inline Uint32 by255Rounded(Uint32 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Colour c at alpha a over pixel d, each byte (c a + d (255 - a)) / 255 to
// the nearest level, as a GPU blends; the alpha byte counts the colour's as 255.
inline Uint32 blendRounded(Uint32 d, const Format& f, int cr, int cg, int cb, int ca) {
  if (ca == 0) return d;
  if (ca == 255) return f.opaque(cr, cg, cb);
  const Uint32 a = static_cast<Uint32>(ca), keep = 255u - a;
  auto one = [&](int shift, int c) {
    return by255Rounded(static_cast<Uint32>(c) * a + ((d >> shift) & 0xFFu) * keep) << shift;
  };
  return one(f.r, cr) | one(f.g, cg) | one(f.b, cb) | one(f.a, 255);
}

// A see-through rectangle as SDL blends one: each channel d (255 - a) / 255
// plus c a / 255; or `rounded`, as blendRounded does.
void blendRect(SDL_Surface* s, const SDL_Rect& r, const Format& f, SDL_Color c, bool rounded) {
  const Uint32 inv = 255u - c.a;
  const Uint32 add = by255(Uint32{c.r} * c.a) << f.r | by255(Uint32{c.g} * c.a) << f.g |
                     by255(Uint32{c.b} * c.a) << f.b | Uint32{c.a} << f.a;
  for (int y = r.y; y < r.y + r.h; ++y) {
    Uint32* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch) +
                r.x;
    for (int i = 0; i < r.w; ++i) {
      const Uint32 d = p[i];
      if (rounded) {
        p[i] = blendRounded(d, f, c.r, c.g, c.b, c.a);
        continue;
      }
      Uint32 out = add;
      for (int shift : {f.r, f.g, f.b, f.a}) out += by255(((d >> shift) & 0xFFu) * inv) << shift;
      p[i] = out;
    }
  }
}

int truncated(float p) {
  if (!(p >= -kFar)) return static_cast<int>(-kFar);
  return static_cast<int>(std::min(p, kFar));
}

}  // namespace

bool TriangleFill::fits(const SDL_Surface* s) {
  if (!s || !s->format || s->format->BytesPerPixel != 4) return false;
  const SDL_PixelFormat& f = *s->format;
  const int shifts[3] = {f.Rshift, f.Gshift, f.Bshift};
  const Uint32 masks[3] = {f.Rmask, f.Gmask, f.Bmask};
  for (int i = 0; i < 3; ++i)
    if (shifts[i] % 8 != 0 || masks[i] != (0xFFu << shifts[i])) return false;
  return f.Amask == 0 || (f.Ashift % 8 == 0 && f.Amask == (0xFFu << f.Ashift));
}

void TriangleFill::fill(SDL_Surface* s, const SDL_Rect& clip, SDL_Point origin, const SDL_Vertex* v,
                        int vertices, const int* idx, int indices) {
  SDL_Rect area{0, 0, s->w, s->h};
  if (!SDL_IntersectRect(&area, &clip, &area)) return;
  const SDL_PixelFormat& pf = *s->format;
  Format f{pf.Rshift, pf.Gshift, pf.Bshift, pf.Ashift};
  if (pf.Amask == 0) f.a = 48 - pf.Rshift - pf.Gshift - pf.Bshift;  // the byte left over
  corners_.resize(static_cast<std::size_t>(vertices));
  for (int i = 0; i < vertices; ++i)
    corners_[i] = {halfPixels(v[i].position.x, origin.x), halfPixels(v[i].position.y, origin.y)};
  auto* pixels = static_cast<Uint8*>(s->pixels);

  auto valid = [vertices](int i) { return i >= 0 && i < vertices; };
  for (int t = 0; t + 2 < indices; t += 3) {
    const int i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
    if (!valid(i0) || !valid(i1) || !valid(i2)) continue;
    // SDL fills a rectangle in one colour, made as two triangles from its
    // top-left corner, as a rectangle: its corner and size are truncated,
    // not its corners, so it may be a column or row narrower.
    if (t + 5 < indices && idx[t + 3] == i0 && idx[t + 4] == i2 && valid(idx[t + 5])) {
      const SDL_Vertex &a = v[i0], &b = v[i1], &c = v[i2], &d = v[idx[t + 5]];
      auto same = [](SDL_Color x, SDL_Color y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
      };
      if (a.position.y == b.position.y && b.position.x == c.position.x &&
          c.position.y == d.position.y && d.position.x == a.position.x &&
          a.position.x < c.position.x && a.position.y < c.position.y && same(a.color, b.color) &&
          same(a.color, c.color) && same(a.color, d.color)) {
        t += 3;
        if (a.color.a == 0) continue;
        SDL_Rect r{truncated(a.position.x + static_cast<float>(origin.x)),
                   truncated(a.position.y + static_cast<float>(origin.y)),
                   std::max(truncated(c.position.x - a.position.x), 1),
                   std::max(truncated(c.position.y - a.position.y), 1)};
        if (!SDL_IntersectRect(&r, &area, &r)) continue;
        if (a.color.a == 255) {
          const Uint32 solid = f.opaque(a.color.r, a.color.g, a.color.b);
          for (int y = r.y; y < r.y + r.h; ++y)
            std::fill_n(
                reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * s->pitch) + r.x,
                r.w, solid);
        } else {
          blendRect(s, r, f, a.color, rounded_);
        }
        continue;
      }
    }
    const Corner d0 = corners_[i0], d1 = corners_[i1], d2 = corners_[i2];
    auto cross = [](Corner a, Corner b, I64 cx, I64 cy) {
      return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
    };
    I64 twice = cross(d0, d1, d2.x, d2.y);
    if (twice == 0) continue;

    // The bounding box in pixels, within the clip.
    const I64 minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
    const I64 minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
    const I64 bx0 = std::max<I64>(minX >> 1, area.x), by0 = std::max<I64>(minY >> 1, area.y);
    const I64 bx1 = std::min<I64>((minX >> 1) + ((maxX - minX) >> 1), area.x + area.w);
    const I64 by1 = std::min<I64>((minY >> 1) + ((maxY - minY) >> 1), area.y + area.h);
    if (bx0 >= bx1 || by0 >= by1) continue;
    const int x0 = static_cast<int>(bx0), y0 = static_cast<int>(by0);
    const int width = static_cast<int>(bx1 - bx0), height = static_cast<int>(by1 - by0);

    const bool clockwise = twice > 0;
    const I64 sign = clockwise ? 1 : -1;
    twice *= sign;
    auto topLeft = [clockwise](Corner a, Corner b) {
      if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
      return (a.y == b.y && b.x < a.x) || a.y < b.y;
    };
    const I64 px = 2 * I64{x0} + 1, py = 2 * I64{y0} + 1;
    auto edge = [&](Corner a, Corner b) {
      return Edge{cross(a, b, px, py) * sign, (a.y - b.y) * 2 * sign, (b.x - a.x) * 2 * sign,
                  topLeft(a, b) ? 0 : -1};
    };
    Edge e[3] = {edge(d1, d2), edge(d2, d0), edge(d0, d1)};
    for (Edge& k : e)
      if (k.step != 0) k.inverse = 1.0 / static_cast<double>(k.step > 0 ? k.step : -k.step);

    const SDL_Color c0 = v[i0].color, c1 = v[i1].color, c2 = v[i2].color;
    const bool uniform = c0.r == c1.r && c1.r == c2.r && c0.g == c1.g && c1.g == c2.g &&
                         c0.b == c1.b && c1.b == c2.b && c0.a == c1.a && c1.a == c2.a;
    if (uniform && c0.a == 0) continue;
    const double inverse = 1.0 / static_cast<double>(twice);
    const Uint32 solid = f.opaque(c0.r, c0.g, c0.b);
    const Uint32 share = f.share(c0.r, c0.g, c0.b, c0.a);
    const Uint32 keep = 255u - c0.a;

    Uint8* row = pixels + static_cast<std::ptrdiff_t>(y0) * s->pitch;
    for (int y = 0; y < height; ++y, row += s->pitch) {
      int lo = 0, hi = width - 1;
      bool any = true;
      for (const Edge& k : e) any = any && clampSpan(k, width - 1, lo, hi);
      if (any && lo <= hi) {
        Uint32* p = reinterpret_cast<Uint32*>(row) + x0 + lo;
        const int n = hi - lo + 1;
        if (uniform) {
          if (c0.a == 255) {
            std::fill_n(p, n, solid);
          } else if (rounded_) {
            for (int i = 0; i < n; ++i) p[i] = blendRounded(p[i], f, c0.r, c0.g, c0.b, c0.a);
          } else {
            blendSpan(p, n, share, keep);
          }
        } else {
          const I64 w0 = e[0].w + lo * e[0].step, w1 = e[1].w + lo * e[1].step,
                    w2 = e[2].w + lo * e[2].step;
          auto channel = [&](Uint8 a0, Uint8 a1, Uint8 a2) {
            return Channel{w0 * a0 + w1 * a1 + w2 * a2,
                           e[0].step * a0 + e[1].step * a1 + e[2].step * a2};
          };
          Channel cr = channel(c0.r, c1.r, c2.r), cg = channel(c0.g, c1.g, c2.g),
                  cb = channel(c0.b, c1.b, c2.b), ca = channel(c0.a, c1.a, c2.a);
          const bool flatR = c0.r == c1.r && c1.r == c2.r, flatG = c0.g == c1.g && c1.g == c2.g,
                     flatB = c0.b == c1.b && c1.b == c2.b, flatA = c0.a == c1.a && c1.a == c2.a;
          for (int i = 0; i < n; ++i) {
            const int r = flatR ? c0.r : cr.at(inverse, twice);
            const int g = flatG ? c0.g : cg.at(inverse, twice);
            const int b = flatB ? c0.b : cb.at(inverse, twice);
            const int a = flatA ? c0.a : ca.at(inverse, twice);
            if (rounded_)
              p[i] = blendRounded(p[i], f, r, g, b, a);
            else
              blend(p[i], f, r, g, b, a);
            cr.n += cr.dn;
            cg.n += cg.dn;
            cb.n += cb.dn;
            ca.n += ca.dn;
          }
        }
      }
      for (Edge& k : e) k.w += k.down;
    }
  }
}

KeptPixels::KeptPixels(SDL_Surface* argb) : s_(argb) { update(); }
KeptPixels::~KeptPixels() { SDL_FreeSurface(s_); }

void KeptPixels::update() {
  runs_.clear();
  rowStart_.assign(static_cast<std::size_t>(s_->h) + 1, 0);
  for (int y = 0; y < s_->h; ++y) {
    rowStart_[static_cast<std::size_t>(y)] = runs_.size();
    const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s_->pixels) +
                                                    static_cast<std::ptrdiff_t>(y) * s_->pitch);
    // 0 clear, 1 see-through, 2 opaque.
    auto kind = [p](int x) {
      const Uint32 a = p[x] >> 24;
      return a == 0 ? 0 : a == 255 ? 2 : 1;
    };
    for (int x = 0; x < s_->w;) {
      const int k = kind(x);
      int end = x + 1;
      while (end < s_->w && kind(end) == k) ++end;
      if (k != 0) runs_.push_back({x, end, k == 2});
      x = end;
    }
  }
  rowStart_.back() = runs_.size();
}

namespace {

// Colours kept as SDL's window surfaces and pictures have them (red, green,
// blue from the high byte down): two channels a multiply.
constexpr Uint32 kRB = 0x00ff00ffu;

// Untinted, alpha from 1 to 254: colour a / 256 plus pixel (255 - a) / 256,
// each floored, as SDL's own blit of a picture does.
inline Uint32 overSeeThrough(Uint32 c, Uint32 d) {
  const Uint32 a = c >> 24;
  const Uint32 keep = 255u - a;
  const Uint32 src =
      (((c & kRB) * a >> 8) & kRB) | (((c & 0xff00u) * a >> 8) & 0xff00u) | ((a * 255u >> 8) << 24);
  return src + kept(d, keep);
}

// Tinted: (colour a + pixel (255 - a)) / 255, a channel at a time, which is
// SDL's tinted copy to within one level.
inline Uint32 overTinted(Uint32 rb, Uint32 g, Uint32 a, Uint32 d) {
  const Uint32 keep = 255u - a;
  auto div = [](Uint32 v) { return ((v + 0x00010001u + ((v >> 8) & kRB)) >> 8) & kRB; };
  const Uint32 lo = div(rb * a + (d & kRB) * keep);
  const Uint32 hi = div((g | 0x00ff0000u) * a + ((d >> 8) & kRB) * keep);
  return lo | hi << 8;
}

// overSeeThrough over the pixels [0, n) of a run in which each is see-through.
void blendRun(const Uint32* src, Uint32* dst, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, a channel to 16 bits: the same floored sums.
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255),
                opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  auto half = [&](__m128i c, __m128i cs, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(cs, a), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    // The colour's alpha byte counts as 255 in its own share.
    const __m128i cs = _mm_or_si128(c, opaque);
    const __m128i lo =
        half(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(cs, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi =
        half(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(cs, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) dst[i] = overSeeThrough(src[i], dst[i]);
}

#if defined(__SSE2__)
// src over dst for the pixels [0, n) four at a time while four are left,
// each two of them (a channel to 16 bits) by `half(colour, pixel)`; returns
// where it stopped.
template <class Half>
int fourAtATime(const Uint32* src, Uint32* dst, int n, const Half& half) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = half(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}
#endif

// overTinted over the pixels [0, n) of a run, the colour tinted by `mod`
// first (a channel to c m / 255, rounded as by255 does).
void tintRun(const Uint32* src, Uint32* dst, int n, SDL_Color mod) {
  int i = 0;
#if defined(__SSE2__)
  // Two pixels a half, a channel to 16 bits: every sum stays under 65536.
  // An untinted channel is multiplied by 255 and comes back as it was.
  const __m128i one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
  const __m128i tint = _mm_setr_epi16(mod.b, mod.g, mod.r, mod.a, mod.b, mod.g, mod.r, mod.a);
  const __m128i colourOnly = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
  const __m128i alphaFull = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  auto by255v = [&](__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
  };
  auto half = [&](__m128i c, __m128i d) {
    const __m128i cm = by255v(_mm_mullo_epi16(c, tint));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cm, 0xFF), 0xFF);
    // The alpha byte comes out as alpha over alpha: the colour's counts as 255.
    const __m128i cs = _mm_or_si128(_mm_and_si128(cm, colourOnly), alphaFull);
    return by255v(
        _mm_add_epi16(_mm_mullo_epi16(cs, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a))));
  };
  i = fourAtATime(src, dst, n, half);
#endif
  const bool tintColour = mod.r != 255 || mod.g != 255 || mod.b != 255;
  for (; i < n; ++i) {
    const Uint32 c = src[i];
    const Uint32 a = by255((c >> 24) * mod.a);
    Uint32 rb = c & kRB, g = (c >> 8) & 0xFFu;
    if (tintColour) {
      rb = by255((rb >> 16) * mod.r) << 16 | by255((rb & 0xFFu) * mod.b);
      g = by255(g * mod.g);
    }
    dst[i] = overTinted(rb, g, a, dst[i]);
  }
}

// Premultiplied pixels over the pixels [0, n) of a run: colour plus pixel
// (255 - a) / 255 to the nearest level, each byte.
void premultipliedRun(const Uint32* src, Uint32* dst, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i full = _mm_set1_epi16(255), half128 = _mm_set1_epi16(128);
  auto half = [&](__m128i c, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), half128);
    t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    return _mm_add_epi16(c, t);
  };
  i = fourAtATime(src, dst, n, half);
#endif
  for (; i < n; ++i) {
    const Uint32 c = src[i], d = dst[i], keep = 255u - (c >> 24);
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const Uint32 v = ((c >> shift) & 0xFFu) + by255Rounded(((d >> shift) & 0xFFu) * keep);
      out |= std::min(v, 255u) << shift;
    }
    dst[i] = out;
  }
}

// The same, the picture tinted by `mod` first (its alpha scaling every byte).
void premultipliedTintRun(const Uint32* src, Uint32* dst, int n, SDL_Color mod) {
  const Uint32 m[4] = {by255Rounded(Uint32{mod.b} * mod.a), by255Rounded(Uint32{mod.g} * mod.a),
                       by255Rounded(Uint32{mod.r} * mod.a), mod.a};
  for (int i = 0; i < n; ++i) {
    Uint32 c = 0;
    for (int k = 0; k < 4; ++k) c |= by255Rounded(((src[i] >> (8 * k)) & 0xFFu) * m[k]) << (8 * k);
    premultipliedRun(&c, dst + i, 1);
  }
}

}  // namespace

bool copyPixels(SDL_Surface* dst, const SDL_Rect& clip, const KeptPixels& kept_, SDL_Point at,
                SDL_BlendMode mode, SDL_Color mod) {
  const SDL_Surface* src = kept_.surface();
  if (!src || src->format->format != SDL_PIXELFORMAT_ARGB8888 || !TriangleFill::fits(dst))
    return false;
  const SDL_PixelFormat& pf = *dst->format;
  if (pf.Rshift != 16 || pf.Gshift != 8 || pf.Bshift != 0) return false;
  const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
  if (mode != SDL_BLENDMODE_BLEND && (mode != SDL_BLENDMODE_NONE || tinted)) return false;
  SDL_Rect area{0, 0, dst->w, dst->h}, to{at.x, at.y, src->w, src->h};
  if (!SDL_IntersectRect(&area, &clip, &area) || !SDL_IntersectRect(&to, &area, &to)) return true;
  for (int y = 0; y < to.h; ++y) {
    const int sy = to.y - at.y + y;
    const Uint32* sp = reinterpret_cast<const Uint32*>(
        static_cast<const Uint8*>(src->pixels) + static_cast<std::ptrdiff_t>(sy) * src->pitch);
    // Source columns [from, end) go to the row's columns from at.x + from on.
    int from = to.x - at.x, end = from + to.w;
    Uint32* dp = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) +
                                           static_cast<std::ptrdiff_t>(to.y + y) * dst->pitch) +
                 to.x;
    if (mode == SDL_BLENDMODE_NONE) {
      std::copy(sp + from, sp + end, dp);
      continue;
    }
    Uint32* const d = dp - from;  // indexed by source column
    for (const KeptPixels::Run* run = kept_.runsBegin(sy); run != kept_.runsEnd(sy); ++run) {
      const int lo = std::max(from, run->from), hi = std::min(end, run->to);
      if (lo >= hi) continue;
      if (kept_.premultiplied()) {
        if (tinted)
          premultipliedTintRun(sp + lo, d + lo, hi - lo, mod);
        else if (run->opaque)
          std::copy(sp + lo, sp + hi, d + lo);
        else
          premultipliedRun(sp + lo, d + lo, hi - lo);
        continue;
      }
      if (!tinted) {
        if (run->opaque) {
          std::copy(sp + lo, sp + hi, d + lo);
        } else {
          blendRun(sp + lo, d + lo, hi - lo);
        }
        continue;
      }
      // A clear result (the alpha tinted down to 0) leaves the pixel as it is.
      tintRun(sp + lo, d + lo, hi - lo, mod);
    }
  }
  return true;
}

}  // namespace brawl::fe
