// The network's word on the HUD of a match over the network, at the top of
// the picture: the input delay and the round trip it was chosen for, and
// whom the game waits for when a step's inputs are late.
#pragma once

#include <string>

#include "frontend/camera.h"
#include "frontend/gfx.h"

namespace brawl::fe {

class TextRenderer;

// Nothing for an empty line.
void drawNetLine(Gfx& g, TextRenderer& text, const View& v, const std::string& line);

}  // namespace brawl::fe
