/*
 * Paints a vector picture through Gfx onto an off-screen SDL surface with a software renderer, so
 * no window is needed, then shrinks it to the requested size and can save it as PNG. writeIcon
 * calls drawIcon, which has paint fill the oversized surface and then reads its pixels directly.
 * Drawing must therefore be flushed before the averaging starts.
 */
#include "frontend/icon.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "frontend/gfx.h"
#include "frontend/png.h"

namespace brawl::fe {

namespace {

constexpr int kOversample = 4;

// The picture on a square of `s` pixels, in units of -1 to 1 with y up.
void paint(Gfx& g, float s) {
  // Every measure is a fraction of `s`, so the proportions hold at any size.
  float pad = s * 0.04f, radius = s * 0.2f, ow = s * 0.035f;
  g.outlinedRoundRect(pad + ow, pad + ow, s - 2 * (pad + ow), s - 2 * (pad + ow), radius, ow,
                      hex(0xffb84d), hex(0x1b1a2a));
  g.roundRect(pad + 2 * ow, pad + 2 * ow, s - 2 * (pad + 2 * ow), s * 0.4f, radius * 0.8f,
              RGBA{255, 255, 255, 60});
  // Maps the unit square to pixels; the negative y scale turns y up into SDL's y down. With s =
  // 128, the glove's centre (0.52, -0.5) lands near (97, 96).
  Pen pen{g, Affine::translate(s / 2, s / 2) * Affine::scaling(s / 2, -s / 2), 0.0f};
  pen.ow = s * 0.035f;
  RGBA blue = hex(0x3d7bff), white = hex(0xf4f4f8);
  // Helmet, headband, visor and a glint.
  pen.circle({-0.14f, 0.1f}, 0.46f, shade(blue, 1.22f));
  pen.capsule({-0.56f, 0.22f}, {0.28f, 0.22f}, 0.07f, white, false);
  pen.capsule({-0.02f, 0.0f}, {0.24f, 0.0f}, 0.13f, hex(0x1b1a2a), false);
  pen.circle({-0.32f, 0.34f}, 0.09f, alpha(white, 0.5f), false);
  // The glove punching forward, with speed lines behind it.
  for (int i = -1; i <= 1; ++i)
    pen.line({0.0f, -0.5f + i * 0.11f}, {0.2f, -0.5f + i * 0.11f}, 0.045f, alpha(white, 0.95f));
  pen.box(0.26f, -0.62f, 0.36f, -0.38f, shade(hex(0xef476f), 0.8f));
  pen.circle({0.52f, -0.5f}, 0.2f, hex(0xef476f));
  g.flush();
}

}  // namespace

std::vector<std::uint8_t> drawIcon(int size) {
  size = std::max(1, size);
  int big = size * kOversample;
  // Declared before the renderer that draws into it, so it is destroyed after it.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, big, big, 32, SDL_PIXELFORMAT_RGBA32), SDL_FreeSurface);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4, 0);
  // If SDL fails here or below, the result is still full size but wholly transparent.
  if (!surface) return out;
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer(
      SDL_CreateSoftwareRenderer(surface.get()), SDL_DestroyRenderer);
  if (!renderer) return out;
  SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 0);
  SDL_RenderClear(renderer.get());
  Gfx g(renderer.get());
  paint(g, static_cast<float>(big));
  // SDL may batch draw commands; the surface is complete only after this.
  SDL_RenderFlush(renderer.get());
  // Averaged down, weighting colour by coverage so edges do not darken.
  const auto* px = static_cast<const std::uint8_t*>(surface->pixels);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < kOversample; ++dy)
        for (int dx = 0; dx < kOversample; ++dx) {
          // Rows are stepped by pitch, which may exceed big * 4.
          const std::uint8_t* p = px +
                                  static_cast<std::size_t>(y * kOversample + dy) * surface->pitch +
                                  static_cast<std::size_t>(x * kOversample + dx) * 4;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
          sum[3] += p[3];
        }
      std::uint8_t* o = out.data() + (static_cast<std::size_t>(y) * size + x) * 4;
      // With 4 of 16 samples opaque at red 200 and the rest clear, red stays 200 and alpha becomes
      // 1020 / 16 = 63. A wholly clear block skips the division by zero.
      for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(sum[3] ? sum[c] / sum[3] : 0);
      o[3] = static_cast<std::uint8_t>(sum[3] / (kOversample * kOversample));
    }
  return out;
}

bool writeIcon(const std::filesystem::path& file, int size, std::string* error) {
  std::vector<std::uint8_t> pixels = drawIcon(size);
  return writePngRgba(file, size, size, pixels.data(), size * 4, error);
}

}  // namespace brawl::fe
