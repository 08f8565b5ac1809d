// The house advert the window shows while the advertising service has one
// up: a bright card for a made-up game with a countdown. The rewarded
// placement has a close control that ends it early (Skipped).
#pragma once

#include "frontend/camera.h"
#include "frontend/gfx.h"
#include "frontend/hud.h"
#include "frontend/text.h"
#include "platform/services.h"

namespace brawl::fe {

class AdvertOverlay {
 public:
  void draw(Gfx& g, TextRenderer& text, const View& v, const Adverts& ads, double realTime);
  // A pointer released at `p` (canvas units) while the advert shows: true
  // when it lands on the close control (the caller closes it early).
  bool closes(const Adverts& ads, Vec2 p) const;
  // The close control, in canvas units.
  static WidgetRect closeRect() { return {{700, 370}, {90, 90}}; }
};

}  // namespace brawl::fe
