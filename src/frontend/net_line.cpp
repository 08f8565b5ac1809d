#include "frontend/net_line.h"

#include "frontend/layout.h"
#include "frontend/save_notice.h"

namespace brawl::fe {

void drawNetLine(Gfx& g, TextRenderer& text, const View& v, const std::string& line) {
  if (line.empty()) return;
  NoticeLook look;
  look.height = 40.0f;
  look.fontSize = 22;
  look.margin = 20.0f;
  look.outline = 2.0f;
  look.fill = RGBA{28, 30, 44, 220};
  look.edge = RGBA{12, 12, 20, 255};
  // Under the round wins at the top of the picture.
  drawNotice(g, text, v, line, kCanvasH / 2 - 104.0f, look);
}

}  // namespace brawl::fe
