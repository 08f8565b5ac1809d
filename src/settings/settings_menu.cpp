/*
 * Raises a shared flag and returns; nothing here lowers it.
 */
#include "settings/settings_menu.h"

#include "state/shared.h"

namespace brawl {

void SettingsMenu::Open() { state::SettingsMenu::Open = true; }

}  // namespace brawl
