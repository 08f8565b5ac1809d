// A lasting notice while the player's progress is not being saved (a full
// disk, a read-only folder, another copy of the game on the same folder), in
// the game's language. It goes away once a save gets through.
#pragma once

#include <string>
#include <string_view>

#include "frontend/camera.h"
#include "frontend/gfx.h"
#include "platform/prefs.h"

namespace brawl {
class World;
}

namespace brawl::fe {

class TextRenderer;

struct SaveNotice {
  std::string_view english, arabic;
};

// What the notice says for a store in this state; none while it saves.
const SaveNotice* saveNotice(const SaveStatus& status);

// Draws the notice along the bottom of the picture, over everything else.
void drawSaveNotice(Gfx& g, TextRenderer& text, World& world, const View& v);

// A line of words in a rounded band centred at canvas height `y`, over
// everything drawn before it: the look of the notices.
struct NoticeLook {
  float height = 50.0f;  // canvas units
  int fontSize = 26;
  float margin = 26.0f, outline = 3.0f;  // canvas units
  RGBA fill{178, 34, 52, 255}, edge{20, 18, 30, 255};
  bool rightToLeft = false;
};
void drawNotice(Gfx& g, TextRenderer& text, const View& v, const std::string& words, float y,
                const NoticeLook& look);

}  // namespace brawl::fe
