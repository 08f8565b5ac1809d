// The modes a match is played in, shown as a row of chips under the fight
// countdown, so the player knows what kind of match is about to start.
#pragma once

#include <string_view>
#include <vector>

#include "frontend/camera.h"
#include "frontend/gfx.h"

namespace brawl {
class World;
}

namespace brawl::fe {

class TextRenderer;

struct ModeChip {
  std::string_view english, arabic;
  std::uint32_t colour;  // 0xrrggbb
};

// The chips of the match's modes as the shared state holds them now, in
// reading order; free-for-all when no mode is on.
std::vector<ModeChip> matchModeChips();

// Draws the chips under the countdown while it shows (not while paused).
void drawModeBanner(Gfx& g, TextRenderer& text, World& world, const View& v);

}  // namespace brawl::fe
