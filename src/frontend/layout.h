// Right-to-left layout: while the game speaks Arabic, screen widgets are
// mirrored about the middle of the canvas, as right-to-left interfaces are
// (buttons and labels flow from the right, bars fill from the right). The
// arena is never mirrored, and neither are the on-screen controls, which stay
// where the thumbs are.
#pragma once

namespace brawl {
class GameObject;
}

namespace brawl::fe {

// The game's language asks for a right-to-left layout.
bool rightToLeftLayout();
// This screen widget is drawn (and touched) mirrored.
bool mirrored(const GameObject& o);

}  // namespace brawl::fe
