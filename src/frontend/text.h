// Text on screen with SDL_ttf and the DejaVu fonts. Arabic (any text with
// Arabic letters, or a label marked right to left) is shaped and laid out
// right to left by SDL_ttf's HarfBuzz shaping; runs of Latin letters and
// digits inside it stay left to right. Rendered labels are cached as textures.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/gfx.h"

namespace brawl::fe {

// Where the DejaVu fonts are; none when not installed.
struct FontFiles {
  std::string regular, bold;
};
std::optional<FontFiles> findFonts();

struct TextStyle {
  int px = 32;  // pixel height asked of the font
  bool bold = true;
  RGBA color{255, 255, 255, 255};
  int outline = 0;  // dark rim in pixels, 0 for none
  RGBA outlineColor{16, 16, 28, 255};
  bool rightToLeft = false;  // also set by Arabic letters in the text
  int wrap = 0;              // wrap width in pixels, 0 for none
};

struct TextImage {
  SDL_Texture* texture = nullptr;
  KeptPixels* pixels = nullptr;  // kept with SDL's software renderer, which copies them itself
  int w = 0, h = 0;
};

// Why this SDL_ttf cannot shape Arabic right to left (it was built without
// HarfBuzz); empty when it can.
std::string rightToLeftProblem();

class TextRenderer {
 public:
  TextRenderer(SDL_Renderer* r, FontFiles files);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  const TextImage* image(const std::string& text, const TextStyle& style);
  // Draws centred on (cx, cy); `align` -1 left, 0 centre, 1 right of cx.
  // Returns the drawn size. Goes through `gfx`, so the text lands on top of
  // what was drawn before it; `tint` multiplies its colours.
  SDL_Rect draw(Gfx& gfx, const std::string& text, const TextStyle& style, float cx, float cy,
                int align = 0, float opacity = 1.0f, float scale = 1.0f, RGBA tint = {});
  // Width and height the text would take, in pixels.
  SDL_Point measure(const std::string& text, const TextStyle& style);
  // Drops textures and fonts not used for a while.
  void endFrame();

 private:
  struct FontKey {
    int px;
    bool bold;
    int outline;
    bool rtl;
    auto operator<=>(const FontKey&) const = default;
  };
  struct Font {
    TTF_Font* font = nullptr;
    std::uint64_t lastUsed = 0;
  };
  using ImageKey = std::tuple<std::string, int, bool, std::uint32_t, int, std::uint32_t, bool, int>;
  struct Cached {
    TextImage image;
    std::uint64_t lastUsed = 0;
  };
  TTF_Font* font(int px, bool bold, int outline, bool rtl);
  SDL_Surface* renderLine(const std::u32string& line, const TextStyle& style, RGBA color,
                          int outline, bool paragraphRtl);
  std::vector<std::u32string> layout(const std::u32string& text, const TextStyle& style, bool rtl);
  int lineWidth(const std::u32string& line, const TextStyle& style, bool rtl);
  SDL_Surface* renderAll(const std::string& text, const TextStyle& style);

  SDL_Renderer* r_;
  FontFiles files_;
  std::uint64_t frame_ = 0;
  std::map<FontKey, Font> fonts_;
  std::map<ImageKey, Cached> cache_;
};

}  // namespace brawl::fe
