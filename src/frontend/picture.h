// A drawing kept in a texture of its own, drawn again only when what it
// shows changes (its key), and put into each frame as one copy: what does not
// change during a match (the sky, the far layers, the arena's pieces) costs a
// copy a frame instead of every shape it is made of.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "frontend/gfx.h"

namespace brawl::fe {

// What a picture shows, as one number: everything it is drawn from, hashed.
class PictureKey {
 public:
  template <class T>
  requires std::is_trivially_copyable_v<T> PictureKey& add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ull;
    return *this;
  }
  PictureKey& add(std::string_view text) {
    for (char c : text) add(c);
    return add(text.size());
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

class CachedPicture {
 public:
  CachedPicture() = default;
  ~CachedPicture();
  CachedPicture(const CachedPicture&) = delete;
  CachedPicture& operator=(const CachedPicture&) = delete;
  CachedPicture(CachedPicture&& o) noexcept;
  CachedPicture& operator=(CachedPicture&& o) noexcept;

  // Whether it has to be drawn again for this key and size.
  bool stale(std::uint64_t key, int w, int h) const {
    return !texture_ || key != key_ || w != w_ || h != h_;
  }
  // Draws it again: `draw` paints into a clear w x h picture (y down, pixels)
  // through the Gfx it is given. `opaque`: copied without blending. False
  // when the renderer cannot draw into textures: then draw it straight.
  bool redraw(SDL_Renderer* r, std::uint64_t key, int w, int h,
              const std::function<void(Gfx&)>& draw, bool opaque = false);
  // The same for a picture all in one colour, however its shapes overlap:
  // `draw` paints in `ink` (any alpha). Its pixels keep the colour and only
  // gather alpha, so it blends as the shapes drawn straight would on any
  // renderer, also one that blends only straight colours.
  bool redrawInk(SDL_Renderer* r, std::uint64_t key, int w, int h, RGBA ink,
                 const std::function<void(Gfx&)>& draw);
  // An opaque picture whose ground is one colour a row (a vertical gradient,
  // made without triangles), with `draw` painting over it.
  bool redrawOnRows(SDL_Renderer* r, std::uint64_t key, int w, int h, const std::vector<RGBA>& rows,
                    const std::function<void(Gfx&)>& draw);
  // Puts it into the frame with its top-left corner at (x, y), its alpha
  // multiplied by `opacity`.
  void compose(Gfx& frame, float x, float y, std::uint8_t opacity = 255) const;
  bool ready() const { return texture_ != nullptr; }
  // Its pixels in memory, with the software renderer only (tests).
  const KeptPixels* kept() const { return pixels_.get(); }
  // How often it has been drawn (tests; a new version replaces the old picture).
  std::uint64_t version() const { return version_; }
  int w() const { return w_; }
  int h() const { return h_; }

 private:
  bool paint(SDL_Renderer* r, std::uint64_t key, int w, int h, RGBA clear,
             const std::function<void(Gfx&)>& draw, const std::vector<RGBA>* rows = nullptr);
  // A texture of this access and size, made again (without its pixels) if needed.
  bool reshape(SDL_Renderer* r, int access, int w, int h);
  bool paintInMemory(SDL_Renderer* r, RGBA clear, const std::function<void(Gfx&)>& draw,
                     const std::vector<RGBA>* rows);
  bool paintOnTarget(SDL_Renderer* r, RGBA clear, const std::function<void(Gfx&)>& draw,
                     const std::vector<RGBA>* rows);
  SDL_Texture* texture_ = nullptr;
  // With SDL's software renderer only: the texture's own pixels, which
  // frames copy themselves, faster than SDL blits the texture.
  std::unique_ptr<KeptPixels> pixels_;
  std::uint64_t key_ = 0, version_ = 0;
  int w_ = 0, h_ = 0;
};

// Large circles and rings in one colour that are drawn every frame (the
// on-screen controls), each kept as a picture of its shape in full colour
// and put in with the colour's alpha: a copy instead of hundreds of
// triangles. A shape keeps its place within its pixel to an eighth of one.
class KeptShapes {
 public:
  void circle(Gfx& g, P c, float r, RGBA col);
  void ring(Gfx& g, P c, float r, float width, RGBA col);
  // Once a frame: forgets the pictures not used for a while.
  void nextFrame();

 private:
  struct Kept {
    CachedPicture picture;
    std::uint64_t lastFrame = 0;
  };
  void put(Gfx& g, P c, float reach, RGBA col, std::uint64_t shape,
           const std::function<void(Gfx&, P, RGBA)>& paint);
  std::unordered_map<std::uint64_t, Kept> kept_;
  std::uint64_t frame_ = 0;
};

}  // namespace brawl::fe
