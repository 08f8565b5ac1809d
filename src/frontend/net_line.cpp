#include "frontend/net_line.h"

#include <algorithm>

#include "frontend/layout.h"
#include "frontend/text.h"

namespace brawl::fe {

namespace {

constexpr float kLineY = kCanvasH / 2 - 96.0f;  // canvas units, under the round wins
constexpr float kLineHeight = 40.0f;
constexpr int kFontSize = 22;

}  // namespace

void drawNetLine(Gfx& g, TextRenderer& text, const View& v, const std::string& line) {
  if (line.empty()) return;
  TextStyle st;
  st.px = std::max(8, static_cast<int>(kFontSize * v.canvasScale + 0.5f));
  st.outline = std::max(1, st.px / 14);
  const SDL_Point size = text.measure(line, st);
  const float h = kLineHeight * v.canvasScale;
  const float w = static_cast<float>(size.x) + 2 * 20.0f * v.canvasScale;
  const P centre = v.canvas({0.0f, kLineY});
  const float ow = std::max(1.5f, 2.0f * v.canvasScale);
  g.outlinedRoundRect(centre.x - w / 2, centre.y - h / 2, w, h, h / 2, ow, RGBA{28, 30, 44, 220},
                      RGBA{12, 12, 20, 255});
  g.flush();
  text.draw(g, line, st, centre.x, centre.y);
}

}  // namespace brawl::fe
