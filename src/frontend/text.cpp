/*
 * Turns UTF-8 strings into cached textures and hands them to the drawing queue. A request goes
 * through image(), which looks up the text and style; on a miss renderAll() decodes the text,
 * layout() breaks it into lines, and renderLine() splits each line into direction runs, renders
 * them with a font from font() and joins them. The image and font caches share the frame counter:
 * a lookup stamps its entry, and endFrame() advances the counter and evicts stale entries, so it
 * belongs once at the end of a frame. Surfaces pass from callee to caller, which must free them or
 * pass them on.
 */
#include "frontend/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace brawl::fe {

// ------------------------------------------------------------------ fonts

std::optional<FontFiles> findFonts() {
  namespace fs = std::filesystem;
  std::vector<fs::path> dirs;
  // Comes first in the list, so a directory set in the environment wins over the system ones.
  if (const char* d = std::getenv("BRAWL_FONT_DIR")) dirs.emplace_back(d);
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                        "/usr/share/fonts/dejavu", "/usr/share/fonts/dejavu-sans-fonts",
                        "/usr/local/share/fonts", "/usr/share/fonts/truetype"})
    dirs.emplace_back(d);
  // Passing an error code makes a missing or unreadable path count as "not here" instead of
  // throwing.
  std::error_code ec;
  auto inDir = [&](const fs::path& dir, const char* name) -> std::string {
    fs::path p = dir / name;
    return fs::is_regular_file(p, ec) ? p.string() : std::string();
  };
  for (auto& dir : dirs) {
    std::string regular = inDir(dir, "DejaVuSans.ttf");
    if (regular.empty()) continue;
    std::string bold = inDir(dir, "DejaVuSans-Bold.ttf");
    // Only the regular face is required. Without the bold file both paths name the regular one, so
    // bold text still renders, just not bolder.
    return FontFiles{regular, bold.empty() ? regular : bold};
  }
  // Some systems keep them deeper; look through the font tree once.
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
        end;
    // If the root does not exist, the constructor has set ec and the loop is skipped; an error
    // while advancing ends the search of this root.
    for (; !ec && it != end; it.increment(ec)) {
      if (it->path().filename() == "DejaVuSans.ttf") {
        std::string bold = inDir(it->path().parent_path(), "DejaVuSans-Bold.ttf");
        return FontFiles{it->path().string(), bold.empty() ? it->path().string() : bold};
      }
    }
  }
  return std::nullopt;
}

// ------------------------------------------------------------------ code points

std::string rightToLeftProblem() {
  int major = 0, minor = 0, patch = 0;
  // This works before TTF_Init(), which is how startSdl() in window.cpp uses it.
  TTF_GetHarfBuzzVersion(&major, &minor, &patch);
  if (major == 0 && minor == 0 && patch == 0)
    return "this SDL_ttf was built without HarfBuzz, so Arabic cannot be shaped right to left; "
           "install an SDL_ttf built with HarfBuzz (Debian's libsdl2-ttf is)";
  return {};
}

namespace {

// Code points in the machine's own byte order, through SDL's converter. Both
// directions hand it a terminating zero, so its output ends in one too.
const char* const kUtf32 = SDL_BYTEORDER == SDL_LIL_ENDIAN ? "UTF-32LE" : "UTF-32BE";

// Gives an empty string when the conversion fails. Text after an embedded zero is dropped, since
// the loop stops at the first zero.
std::u32string codePoints(const std::string& utf8) {
  std::u32string out;
  char* converted = SDL_iconv_string(kUtf32, "UTF-8", utf8.c_str(), utf8.size() + 1);
  if (!converted) return out;
  for (const char* p = converted;; p += sizeof(char32_t)) {
    char32_t c;
    // The buffer is only a char array, so the value is copied out instead of being read through a
    // cast pointer.
    std::memcpy(&c, p, sizeof c);
    if (c == 0) break;
    out.push_back(c);
  }
  SDL_free(converted);
  return out;
}

std::string toUtf8(const std::u32string& text) {
  std::string out;
  char* converted = SDL_iconv_string("UTF-8", kUtf32, reinterpret_cast<const char*>(text.c_str()),
                                     (text.size() + 1) * sizeof(char32_t));
  if (!converted) return out;
  out = converted;
  SDL_free(converted);
  return out;
}

bool isArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

// ------------------------------------------------------------------ renderer

TextRenderer::TextRenderer(SDL_Renderer* r, FontFiles files) : r_(r), files_(std::move(files)) {}

// Must run while the SDL renderer and SDL_ttf are still up: destroying the renderer frees its
// textures too, and fonts have to be closed before TTF_Quit().
TextRenderer::~TextRenderer() {
  for (auto& [k, c] : cache_) {
    SDL_DestroyTexture(c.image.texture);
    delete c.image.pixels;
  }
  for (auto& [k, f] : fonts_) TTF_CloseFont(f.font);
}

TTF_Font* TextRenderer::font(int px, bool bold, int outline, bool rtl) {
  // The clamped size goes into the key, so requests for 2 and 4 pixels share one font.
  FontKey key{std::clamp(px, 4, 600), bold, outline, rtl};
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    TTF_Font* f = TTF_OpenFont(bold ? files_.bold.c_str() : files_.regular.c_str(), key.px);
    // A failed open is not stored, so the next request tries again.
    if (!f) return nullptr;
    // Outline, direction and script are settings of the open font itself. That is why they are
    // part of the key or follow from it: one shared font would have to be switched before each
    // use.
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (key.rtl) {
      TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
      TTF_SetFontScriptName(f, "Arab");
    }
    it = fonts_.emplace(key, Font{f, frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.font;
}

namespace {

enum class Dir { L, R, N };

Dir dirOf(char32_t c) {
  // Tested before the Latin ranges, because the Arabic presentation forms from 0xFB50 also satisfy
  // c >= 0x1000 below.
  if (isArabic(c) || (c >= 0x0590 && c <= 0x05FF)) return Dir::R;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
      (c >= 0x00C0 && c < 0x0590) || c >= 0x1000)
    return Dir::L;
  // Spaces, ASCII punctuation and other unlisted characters have no direction of their own;
  // runsOf() decides for them.
  return Dir::N;
}

struct Run {
  bool rtl;
  std::u32string text;
};

// Splits a line into direction runs in logical order: neutrals between two
// runs of one direction join them, others take the paragraph's direction.
std::vector<Run> runsOf(const std::u32string& line, bool paragraphRtl) {
  std::vector<Dir> d(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) d[i] = dirOf(line[i]);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (d[i] != Dir::N) continue;
    std::size_t j = i;
    while (j < line.size() && d[j] == Dir::N) ++j;
    // The ends of the line count as the paragraph's direction. In a right-to-left paragraph, three
    // Arabic letters, a space and "12" give R R R N L L; the neighbours differ, so the space
    // becomes R and the runs are the letters with the space, then "12".
    Dir before = i > 0 ? d[i - 1] : (paragraphRtl ? Dir::R : Dir::L);
    Dir after = j < line.size() ? d[j] : (paragraphRtl ? Dir::R : Dir::L);
    Dir fill = before == after ? before : (paragraphRtl ? Dir::R : Dir::L);
    for (std::size_t k = i; k < j; ++k) d[k] = fill;
    // j is at least i + 1 here, so this cannot wrap below zero; the loop's ++i then continues at
    // j.
    i = j - 1;
  }
  std::vector<Run> runs;
  for (std::size_t i = 0; i < line.size(); ++i) {
    bool rtl = d[i] == Dir::R;
    if (runs.empty() || runs.back().rtl != rtl) runs.push_back({rtl, {}});
    runs.back().text.push_back(line[i]);
  }
  return runs;
}

// Sizes below 1 are raised to 1, so a text of nothing but blank lines still gets a valid, fully
// transparent surface.
SDL_Surface* newSurface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
  return s;
}

// Consumes its argument: the input is freed even when the conversion fails and null comes back.
SDL_Surface* toArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

}  // namespace

SDL_Surface* TextRenderer::renderLine(const std::u32string& line, const TextStyle& style,
                                      RGBA color, int outline, bool paragraphRtl) {
  std::vector<SDL_Surface*> parts;
  auto runs = runsOf(line, paragraphRtl);
  // Runs arrive in reading order but are pasted from left to right, so in a right-to-left
  // paragraph the first run must come last. The letters inside a run are ordered by the font's
  // direction.
  if (paragraphRtl) std::reverse(runs.begin(), runs.end());
  for (auto& run : runs) {
    std::string utf8 = toUtf8(run.text);
    auto renderWith = [&](int o, RGBA c) -> SDL_Surface* {
      TTF_Font* f = font(style.px, style.bold, o, run.rtl);
      if (!f || utf8.empty()) return nullptr;
      return toArgb(TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{c.r, c.g, c.b, c.a}));
    };
    SDL_Surface* fill = renderWith(0, color);
    if (!fill) continue;
    if (outline > 0) {
      if (SDL_Surface* rim = renderWith(outline, style.outlineColor)) {
        SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
        // The outlined glyphs are larger by the outline on each side, so the fill is shifted by
        // that much to sit in the middle of the rim. It is blended, so the rim shows through
        // around its soft edges.
        SDL_Rect at{outline, outline, fill->w, fill->h};
        SDL_BlitSurface(fill, nullptr, rim, &at);
        SDL_FreeSurface(fill);
        fill = rim;
      }
    }
    parts.push_back(fill);
  }
  if (parts.empty()) return nullptr;
  // A single run needs no joining; its surface goes straight to the caller.
  if (parts.size() == 1) return parts[0];
  int w = 0, h = 0;
  for (auto* p : parts) {
    w += p->w;
    h = std::max(h, p->h);
  }
  SDL_Surface* out = newSurface(w, h);
  int x = 0;
  for (auto* p : parts) {
    // Copies the pixels with their alpha. Blending onto the transparent target would change the
    // colours of half-transparent edges.
    SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);
    // Shorter runs are centred vertically: one of height 30 in a line of 40 starts at y = 5.
    SDL_Rect at{x, (h - p->h) / 2, p->w, p->h};
    if (out) SDL_BlitSurface(p, nullptr, out, &at);
    x += p->w;
    SDL_FreeSurface(p);
  }
  return out;
}

// Measures run by run with the fonts used for the fill, so the direction split matches
// renderLine(). The outline is not counted.
int TextRenderer::lineWidth(const std::u32string& line, const TextStyle& style, bool rtl) {
  int total = 0;
  for (auto& run : runsOf(line, rtl)) {
    int w = 0, h = 0;
    if (TTF_Font* f = font(style.px, style.bold, 0, run.rtl))
      TTF_SizeUTF8(f, toUtf8(run.text).c_str(), &w, &h);
    total += w;
  }
  return total;
}

std::vector<std::u32string> TextRenderer::layout(const std::u32string& text, const TextStyle& style,
                                                 bool rtl) {
  std::vector<std::u32string> lines;
  std::u32string para;
  auto flushPara = [&] {
    // A paragraph that fits is kept exactly as written; the word loop below drops leading and
    // trailing spaces.
    if (style.wrap <= 0 || lineWidth(para, style, rtl) <= style.wrap) {
      lines.push_back(para);
      para.clear();
      return;
    }
    std::u32string cur;
    std::size_t i = 0;
    while (i < para.size()) {
      std::size_t j = para.find(U' ', i);
      if (j == std::u32string::npos) j = para.size();
      std::u32string word = para.substr(i, j - i);
      std::u32string trial = cur.empty() ? word : cur + U" " + word;
      // Breaks before the word that would overflow. With wrap 100, a 60 pixel word and a 50 pixel
      // word end up on two lines. When cur is empty the word is taken whatever its width, so an
      // overlong word gets a line of its own and is never split.
      if (!cur.empty() && lineWidth(trial, style, rtl) > style.wrap) {
        lines.push_back(cur);
        cur = word;
      } else {
        cur = trial;
      }
      i = j + 1;
    }
    lines.push_back(cur);
    para.clear();
  };
  for (char32_t c : text) {
    if (c == U'\n')
      flushPara();
    else if (c != U'\r')
      para.push_back(c);
  }
  // The last paragraph has no newline after it. This also means that empty text gives one empty
  // line and a trailing newline adds one.
  flushPara();
  return lines;
}

SDL_Surface* TextRenderer::renderAll(const std::string& text, const TextStyle& style) {
  std::u32string u = codePoints(text);
  // One Arabic letter anywhere makes every line of the text right to left, including lines that
  // hold only Latin letters.
  bool rtl = style.rightToLeft || std::any_of(u.begin(), u.end(), isArabic);
  auto lines = layout(u, style, rtl);
  std::vector<SDL_Surface*> rendered;
  TTF_Font* base = font(style.px, style.bold, 0, false);
  int skip = base ? TTF_FontLineSkip(base) : style.px;
  int w = 0;
  for (auto& line : lines) {
    SDL_Surface* s =
        line.empty() ? nullptr : renderLine(line, style, style.color, style.outline, rtl);
    // Null entries stay in the list so that blank lines keep their place and height.
    rendered.push_back(s);
    if (s) w = std::max(w, s->w);
  }
  if (rendered.size() == 1) return rendered[0];
  // Three lines with a skip of 38 and an outline of 2 give 3 * 38 + 4 = 118 pixels.
  int h = skip * static_cast<int>(lines.size()) + 2 * style.outline;
  SDL_Surface* out = newSurface(w, h);
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    SDL_Surface* s = rendered[i];
    if (!s) continue;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    SDL_Rect at{(w - s->w) / 2, static_cast<int>(i) * skip, s->w, s->h};
    if (out) SDL_BlitSurface(s, nullptr, out, &at);
    SDL_FreeSurface(s);
  }
  return out;
}

const TextImage* TextRenderer::image(const std::string& text, const TextStyle& style) {
  if (text.empty()) return nullptr;
  // Puts a colour into one comparable number for the key: 16, 16, 28, 255 becomes 0x10101CFF.
  auto pack = [](RGBA c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) |
           c.a;
  };
  ImageKey key{text,
               style.px,
               style.bold,
               pack(style.color),
               style.outline,
               pack(style.outlineColor),
               style.rightToLeft,
               style.wrap};
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    Cached c;
    if (SDL_Surface* s = renderAll(text, style)) {
      c.image.texture = SDL_CreateTextureFromSurface(r_, s);
      c.image.w = s->w;
      c.image.h = s->h;
      // The surface is either handed to KeptPixels or freed, so it must not be used after this
      // branch; its size is read above.
      if (c.image.texture && softwareRenderer(r_) && s->format->format == SDL_PIXELFORMAT_ARGB8888)
        c.image.pixels = new KeptPixels(s);
      else
        SDL_FreeSurface(s);
      if (c.image.texture) SDL_SetTextureBlendMode(c.image.texture, SDL_BLENDMODE_BLEND);
    }
    // Failures are stored as well, with a null texture, so text that cannot be rendered is not
    // tried again each frame. The returned pointer refers to a map node: other insertions leave it
    // valid, but endFrame() may delete it.
    it = cache_.emplace(std::move(key), c).first;
  }
  it->second.lastUsed = frame_;
  return it->second.image.texture ? &it->second.image : nullptr;
}

SDL_Point TextRenderer::measure(const std::string& text, const TextStyle& style) {
  // Renders and caches the real image, so drawing the same text and style afterwards costs no
  // second rendering. The size is before any scale given to draw().
  const TextImage* img = image(text, style);
  return img ? SDL_Point{img->w, img->h} : SDL_Point{0, 0};
}

SDL_Rect TextRenderer::draw(Gfx& gfx, const std::string& text, const TextStyle& style, float cx,
                            float cy, int align, float opacity, float scale, RGBA tint) {
  const TextImage* img = image(text, style);
  // The lookup comes before the opacity test, so a fully faded label stays in the cache.
  if (!img || opacity <= 0.0f) return {};
  float w = img->w * scale, h = img->h * scale;
  // For an image 200 wide at scale 0.5 and cx 400, x is 400, 350 or 300 for left, centre and
  // right. Vertically the text is centred on cy in all three cases.
  float x = align < 0 ? cx : align > 0 ? cx - w : cx - w / 2;
  SDL_FRect dst{x, cy - h / 2, w, h};
  gfx.copy(img->texture, dst, alpha(tint, std::clamp(opacity, 0.0f, 1.0f)), 0, img->pixels);
  return SDL_Rect{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(w),
                  static_cast<int>(h)};
}

void TextRenderer::endFrame() {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // An image last used in frame 10 goes when the counter reaches 191. Adding on the left avoids
    // subtracting unsigned numbers, which could wrap.
    if (it->second.lastUsed + 180 < frame_) {
      SDL_DestroyTexture(it->second.image.texture);
      delete it->second.image.pixels;
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = fonts_.begin(); it != fonts_.end();) {
    // Fonts are kept five times longer than images. Closing one leaves cached images intact, since
    // they hold finished pixels.
    if (it->second.lastUsed + 900 < frame_) {
      TTF_CloseFont(it->second.font);
      it = fonts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace brawl::fe
