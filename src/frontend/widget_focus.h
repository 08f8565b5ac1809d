// The scene's screen widgets as a screen for the focus: the buttons, sliders
// and input fields a pointer could reach now, only those of the topmost open
// panel while one is open (the shop, the pause or win panel, a prompt), and
// the window's own buttons. The play, next and resume buttons are where the
// focus starts; a panel's close, "not now" or resume is what going back
// presses. While a match is fought (an arena with no panel open) there is no
// such screen: the keys and buttons play.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/focus.h"
#include "frontend/hud.h"

namespace brawl::fe {

// Focus ids: a widget's object, or a button of the window's own (the top
// bit set). The settings screen and the advert use ids of their own kinds.
std::uint64_t objectId(ObjectRef r);
GameObject* objectOfId(World& world, std::uint64_t id);
inline constexpr std::uint64_t kOwnIds = std::uint64_t{1} << 63;

// Why a button that is not interactable does nothing (a switch below its
// level, an upgrade at the player's level), in the game's language; empty
// when nothing is known.
std::string lockReason(World& world, GameObject& button);

// The screen the widgets make now, its press and adjust left to the caller;
// none while a match is fought.
std::optional<FocusScreen> widgetFocus(World& world, const UiState& ui);

}  // namespace brawl::fe
