/*
 * Loads the language and the first-run mark at start and writes both back every frame, so the
 * buttons only change values in memory.
 */
#include "settings/lanugue_manager.h"

#include "common/scene_refs.h"
#include "settings/refs.h"
#include "state/keys.h"
#include "state/language.h"
#include "state/shared.h"

namespace brawl {

using state::kArabic;
using state::kEnglish;

void LanugueManager::onStart() {
  state::LanugueManager::Lanugue = keys::read(world().prefs(), keys::Lanugue);
  LanugueStart = keys::read(world().prefs(), keys::LanugueStart);
  common::show(world(), panel, false);
  common::show(world(), panelStart, LanugueStart == 0);
}

void LanugueManager::onFrame() {
  keys::write(world().prefs(), keys::Lanugue, state::LanugueManager::Lanugue);
  keys::write(world().prefs(), keys::LanugueStart, LanugueStart);
}

// Works on the shared value by reference. The else keeps the second test from undoing the first
// switch within one press.
void LanugueManager::LanugueArbic() {
  auto& language = state::LanugueManager::Lanugue;
  if (language == kEnglish)
    language = kArabic;
  else if (language == kArabic)
    language = kEnglish;
}

void LanugueManager::Panel() { common::show(world(), panel, true); }

void LanugueManager::Panel2() { common::show(world(), panel, false); }

void LanugueManager::PanelStart() {
  common::show(world(), panelStart, false);
  // Saved by the next onFrame, so later starts keep panelStart hidden.
  LanugueStart = 1;
}

}  // namespace brawl
