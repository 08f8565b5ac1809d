// The window's own words for the device in use: the scene's hints speak of
// the touch controls ("Move with the joystick", "Tap the stars"), which a
// desktop player does not see, so they are said again naming the keys or
// controller buttons bound now (a remapped key is named as soon as it is
// bound), in English or Arabic as the scene wrote them. Also the desktop
// menu's QUIT.
#pragma once

#include <string>
#include <string_view>

#include "frontend/bindings.h"

namespace brawl::fe {

// `text` as the window shows it to a player on `device`: a touch hint in
// the words of the device, anything else as it is.
std::string forDevice(const std::string& text, InputDevice device, const Bindings& b);

// The settings screen's hint for changing a binding, for the device in use.
std::string bindingHint(InputDevice device, const Bindings& b);

// The English or the Arabic, as the game speaks now.
std::string inLanguage(std::string_view english, std::string_view arabic);

// The desktop menu's QUIT, in the game's language.
std::string quitLabel();

}  // namespace brawl::fe
