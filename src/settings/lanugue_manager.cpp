#include "settings/lanugue_manager.h"

#include "settings/language.h"
#include "state/keys.h"
#include "state/shared.h"

namespace brawl {

using settings::kArabic;
using settings::kEnglish;

void LanugueManager::onStart() {
  state::LanugueManager::Lanugue = keys::read(world().prefs(), keys::Lanugue);
  LanugueStart = keys::read(world().prefs(), keys::LanugueStart);
  settings::show(world(), panel, false);
  settings::show(world(), panelStart, LanugueStart == 0);
}

void LanugueManager::onFrame() {
  keys::write(world().prefs(), keys::Lanugue, state::LanugueManager::Lanugue);
  keys::write(world().prefs(), keys::LanugueStart, LanugueStart);
}

void LanugueManager::LanugueArbic() {
  auto& language = state::LanugueManager::Lanugue;
  if (language == kEnglish)
    language = kArabic;
  else if (language == kArabic)
    language = kEnglish;
}

void LanugueManager::Panel() { settings::show(world(), panel, true); }

void LanugueManager::Panel2() { settings::show(world(), panel, false); }

void LanugueManager::PanelStart() {
  settings::show(world(), panelStart, false);
  LanugueStart = 1;
}

}  // namespace brawl
