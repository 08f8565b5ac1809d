// The settings button of the menu and the pause panel: asks the window for its
// settings screen (controls, sound, display, accessibility) through
// SettingsMenu.Open. Headless runs have no such screen; the request stays up.
#pragma once

#include "platform/world.h"

namespace brawl {

class SettingsMenu : public Component {
 public:
  void Open();
};

}  // namespace brawl
