// The pictures an image widget may show, drawn in code like everything else.
#pragma once

#include <string>

#include "frontend/gfx.h"

namespace brawl::fe {

// Draws `picture` ("star": a filled star, "starEmpty": a star's hollow rim)
// centred on `c` within w x h pixels; false for an empty or unknown name.
bool drawPicture(Gfx& g, const std::string& picture, P c, float w, float h, RGBA color, float ow);

}  // namespace brawl::fe
