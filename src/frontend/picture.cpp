#include "frontend/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace brawl::fe {

namespace {
// Each picture's versions are told apart from every other picture's, so a
// texture freed and made again at the same address never looks unchanged.
std::uint64_t nextVersion() {
  static std::uint64_t n = 0;
  return ++n;
}
// Shapes blended into a clear picture leave their colours multiplied by what
// they cover; put into the frame as such, they come out as drawn straight.
SDL_BlendMode premultiplied() {
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                    SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}
}  // namespace

CachedPicture::~CachedPicture() {
  pixels_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
}

CachedPicture::CachedPicture(CachedPicture&& o) noexcept
    : texture_(std::exchange(o.texture_, nullptr)),
      pixels_(std::move(o.pixels_)),
      key_(o.key_),
      version_(o.version_),
      w_(o.w_),
      h_(o.h_) {}

CachedPicture& CachedPicture::operator=(CachedPicture&& o) noexcept {
  if (this != &o) {
    pixels_ = std::move(o.pixels_);
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = std::exchange(o.texture_, nullptr);
    key_ = o.key_;
    version_ = o.version_;
    w_ = o.w_;
    h_ = o.h_;
  }
  return *this;
}

bool CachedPicture::reshape(SDL_Renderer* r, int access, int w, int h) {
  int now = -1;
  if (texture_ && SDL_QueryTexture(texture_, nullptr, &now, nullptr, nullptr) == 0 &&
      now == access && w == w_ && h == h_)
    return true;
  pixels_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, access, w, h);
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  w_ = w;
  h_ = h;
  return true;
}

bool CachedPicture::paint(SDL_Renderer* r, std::uint64_t key, int w, int h, RGBA clear,
                          const std::function<void(Gfx&)>& draw, const std::vector<RGBA>* rows) {
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || !SDL_RenderTargetSupported(r)) return false;
  if (softwareRenderer(r)) {
    // SDL's software renderer keeps a streaming texture as a surface in
    // memory and hands out those very pixels when it is locked (they stay in
    // place for the texture's life): kept as the pixels that frames copy
    // themselves, they are the only copy of the picture.
    if (!reshape(r, SDL_TEXTUREACCESS_STREAMING, w, h)) return false;
    void* at = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &at, &pitch) != 0) return false;
    if (!pixels_ || pixels_->surface()->pixels != at || pixels_->surface()->pitch != pitch) {
      pixels_.reset();
      if (SDL_Surface* s =
              SDL_CreateRGBSurfaceWithFormatFrom(at, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888))
        pixels_ = std::make_unique<KeptPixels>(s);
    }
    const bool painted =
        pixels_ && (paintInMemory(r, clear, draw, rows) || paintOnTarget(r, clear, draw, rows));
    SDL_UnlockTexture(texture_);
    if (!painted) return false;
    pixels_->update();
    pixels_->setPremultiplied(false);
  } else if (!reshape(r, SDL_TEXTUREACCESS_TARGET, w, h) || !paintOnTarget(r, clear, draw, rows)) {
    return false;
  }
  key_ = key;
  version_ = nextVersion();
  return true;
}

namespace {
Uint32 argb(RGBA c) {
  return Uint32{c.a} << 24 | Uint32{c.r} << 16 | Uint32{c.g} << 8 | Uint32{c.b};
}
// The ground of row y: one colour, or the row's own.
RGBA ground(int y, RGBA clear, const std::vector<RGBA>* rows) {
  return rows ? (*rows)[static_cast<std::size_t>(std::min(y, static_cast<int>(rows->size()) - 1))]
              : clear;
}
}  // namespace

// Painted straight into the kept pixels by our own fill and copies; false
// when something in it needs SDL.
bool CachedPicture::paintInMemory(SDL_Renderer* r, RGBA clear,
                                  const std::function<void(Gfx&)>& draw,
                                  const std::vector<RGBA>* rows) {
  SDL_Surface* s = pixels_->surface();
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
    std::fill_n(row, s->w, argb(ground(y, clear, rows)));
  }
  Gfx g(r);
  g.setRecording(true);
  draw(g);
  return g.submitInto(s);
}

// Painted by the renderer into a target texture: the picture's own, or with
// the software renderer one for the moment, read back into the kept pixels.
bool CachedPicture::paintOnTarget(SDL_Renderer* r, RGBA clear,
                                  const std::function<void(Gfx&)>& draw,
                                  const std::vector<RGBA>* rows) {
  SDL_Texture* target = texture_;
  if (pixels_) {
    target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
    if (!target) return false;
  }
  bool done = true;
  if (rows) {
    std::vector<Uint32> rowsDrawn(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
    for (int y = 0; y < h_; ++y)
      std::fill_n(rowsDrawn.begin() + static_cast<std::ptrdiff_t>(y) * w_, w_,
                  argb(ground(y, clear, rows)));
    done = SDL_UpdateTexture(target, nullptr, rowsDrawn.data(), w_ * 4) == 0;
  }
  SDL_Texture* before = SDL_GetRenderTarget(r);
  done = done && SDL_SetRenderTarget(r, target) == 0;
  if (done) {
    if (!rows) {
      Uint8 cr, cg, cb, ca;
      SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
      SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
      SDL_RenderClear(r);
      SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
    }
    Gfx g(r);
    draw(g);
    g.flush();
    if (pixels_) {
      SDL_Surface* s = pixels_->surface();
      done = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    }
    SDL_SetRenderTarget(r, before);
  }
  if (target != texture_) SDL_DestroyTexture(target);
  return done;
}

bool CachedPicture::redraw(SDL_Renderer* r, std::uint64_t key, int w, int h,
                           const std::function<void(Gfx&)>& draw, bool opaque) {
  if (!paint(r, key, w, h, RGBA{0, 0, 0, 0}, draw)) return false;
  if (opaque) {
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  } else if (SDL_SetTextureBlendMode(texture_, premultiplied()) != 0) {
    // This renderer blends only straight colours: our own copies put the
    // kept pixels in as they are (premultiplied); where SDL has to copy the
    // picture, edges that are partly clear come out a shade darker.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    if (pixels_) pixels_->setPremultiplied(true);
  }
  return true;
}

bool CachedPicture::redrawInk(SDL_Renderer* r, std::uint64_t key, int w, int h, RGBA ink,
                              const std::function<void(Gfx&)>& draw) {
  // Cleared to the ink with no alpha: blending the ink over it keeps the
  // colour and adds up the alpha, as drawing over the frame would.
  if (!paint(r, key, w, h, RGBA{ink.r, ink.g, ink.b, 0}, draw)) return false;
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  return true;
}

bool CachedPicture::redrawOnRows(SDL_Renderer* r, std::uint64_t key, int w, int h,
                                 const std::vector<RGBA>& rows,
                                 const std::function<void(Gfx&)>& draw) {
  if (rows.empty() || !paint(r, key, w, h, RGBA{}, draw, &rows)) return false;
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  return true;
}

void CachedPicture::compose(Gfx& frame, float x, float y, std::uint8_t opacity) const {
  if (!texture_) return;
  frame.copy(texture_, SDL_FRect{x, y, static_cast<float>(w_), static_cast<float>(h_)},
             RGBA{255, 255, 255, opacity}, version_, pixels_.get());
}

void KeptShapes::put(Gfx& g, P c, float reach, RGBA col, std::uint64_t shape,
                     const std::function<void(Gfx&, P, RGBA)>& paint) {
  if (col.a == 0) return;
  const RGBA ink{col.r, col.g, col.b, 255};
  const P at{std::round(c.x * 8) / 8, std::round(c.y * 8) / 8};
  const float x0 = std::floor(at.x - reach) - 2, y0 = std::floor(at.y - reach) - 2;
  const P inside{at.x - x0, at.y - y0};
  const int side = static_cast<int>(std::ceil(2 * reach)) + 6;
  PictureKey key;
  key.add(shape).add(inside).add(ink.r).add(ink.g).add(ink.b);
  Kept& k = kept_[key.value()];
  k.lastFrame = frame_;
  if (!k.picture.stale(key.value(), side, side) ||
      k.picture.redrawInk(g.renderer(), key.value(), side, side, ink,
                          [&](Gfx& p) { paint(p, inside, ink); })) {
    k.picture.compose(g, x0, y0, col.a);
    return;
  }
  kept_.erase(key.value());
  paint(g, c, col);
}

void KeptShapes::circle(Gfx& g, P c, float r, RGBA col) {
  if (r <= 0) return;
  PictureKey shape;
  shape.add('c').add(r);
  put(g, c, r + 1, col, shape.value(), [r](Gfx& p, P at, RGBA ink) { p.circle(at, r, ink); });
}

void KeptShapes::ring(Gfx& g, P c, float r, float width, RGBA col) {
  if (r <= 0 || width <= 0) return;
  PictureKey shape;
  shape.add('r').add(r).add(width);
  put(g, c, r + width * 0.5f + 1, col, shape.value(),
      [r, width](Gfx& p, P at, RGBA ink) { p.ring(at, r, width, ink); });
}

void KeptShapes::nextFrame() {
  if (++frame_ % 120 != 0) return;
  for (auto it = kept_.begin(); it != kept_.end();)
    it = frame_ - it->second.lastFrame > 240 ? kept_.erase(it) : std::next(it);
}

}  // namespace brawl::fe
