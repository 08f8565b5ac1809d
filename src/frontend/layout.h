// Right-to-left layout: while the game speaks Arabic, screen widgets are
// mirrored about the middle of the canvas, as right-to-left interfaces are
// (buttons and labels flow from the right, bars fill from the right). The
// arena is never mirrored, and neither are the on-screen controls, which stay
// where the thumbs are.
#pragma once

#include <optional>

#include "platform/types.h"

namespace brawl {
class GameObject;
}

namespace brawl::fe {

// The game's language asks for a right-to-left layout.
bool rightToLeftLayout();
// This screen widget is drawn (and touched) mirrored.
bool mirrored(const GameObject& o);

// The on-screen joystick and the game's touch buttons.
bool onScreenControl(const GameObject& o);
// Where an on-screen control sits: as the scene places it, or, with the
// one-thumb layout, in one cluster under the right thumb.
Vec2 controlPosition(const GameObject& o, Vec2 scenePosition);

// Where the window draws a HUD widget that the scene's place would leave over
// a place where a fighter stands, and how much smaller its words are.
struct HudPlace {
  Vec2 at, size;
  float textScale = 1.0f;
};
std::optional<HudPlace> hudPlace(const GameObject& o);

}  // namespace brawl::fe
