/*
 * Binds the names used in scene data to C++ types, members and methods: add names a component
 * type, field a member to fill, op a method callable by name. Field checks throw FieldError when
 * an array has the wrong shape. Renaming a C++ member needs no new string, but changing a string
 * breaks the scenes that use it.
 */
#include "settings/register.h"

#include <string>
#include <vector>

#include "platform/registry.h"
#include "settings/lanugue_manager.h"
#include "settings/rate_game.h"
#include "settings/services.h"
#include "settings/settings_menu.h"
#include "settings/sound_switch.h"
#include "settings/soundtrack_manager.h"
#include "settings/switch_lanugue.h"

namespace brawl {

void registerSettingsComponents(ComponentRegistry& r) {
  r.add<LanugueManager>("LanugueManager")
      .field("LanugueStart", &LanugueManager::LanugueStart)
      .field("panel", &LanugueManager::panel)
      .field("panelStart", &LanugueManager::panelStart)
      .op("LanugueArbic", &LanugueManager::LanugueArbic)
      .op("Panel", &LanugueManager::Panel)
      .op("Panel2", &LanugueManager::Panel2)
      .op("PanelStart", &LanugueManager::PanelStart);

  // Only the pairing of text can be checked by itself; the lengths of Texts, English and Arabic
  // depend on one another, so SwitchLanugue::onCreate compares them.
  r.add<SwitchLanugue>("SwitchLanugue")
      .field("text", &SwitchLanugue::text,
             [](const std::vector<ObjectRef>& v) {
               // onFrame tells the language by even or odd index, so three objects would leave an
               // English one without its Arabic partner; an empty list passes.
               if (v.size() % 2 != 0)
                 throw FieldError("needs pairs of objects (English, Arabic), got " +
                                  std::to_string(v.size()) + " objects");
             })
      .field("Texts", &SwitchLanugue::Texts)
      .field("English", &SwitchLanugue::English)
      .field("Arabic", &SwitchLanugue::Arabic)
      .field("Phrases", &SwitchLanugue::Phrases);

  // The same string goes into the ComponentRef that SoundtrackManager::onCreate keeps, so the two
  // must change together.
  r.add<SoundtrackManager>("SoundtrackManager");
  // SoundSwitch::onCreate also schedules SoundMute and SoundMute2 by these names.
  r.add<SoundSwitch>("SoundSwitch")
      .field("AS", &SoundSwitch::AS)
      .field("AS2", &SoundSwitch::AS2)
      .op("SoundMute", &SoundSwitch::SoundMute)
      .op("SoundMute2", &SoundSwitch::SoundMute2)
      .op("SoundMute3", &SoundSwitch::SoundMute3)
      .op("SoundMute4", &SoundSwitch::SoundMute4);

  r.add<RateGame>("RateGame")
      .field("Star", &RateGame::Star,
             [](const std::vector<ObjectRef>& v) {
               // kEmptyPicture is the last index, 6, so the size must be exactly 7.
               if (v.size() != RateGame::kEmptyPicture + 1)
                 throw FieldError(
                     "needs seven images: the five stars, the filled and the empty picture; got " +
                     std::to_string(v.size()));
             })
      .field("panel", &RateGame::panel)
      .field("NumperStar", &RateGame::NumperStar)
      .field("StopRate", &RateGame::StopRate)
      .op("Star1", &RateGame::Star1)
      .op("Star2", &RateGame::Star2)
      .op("Star3", &RateGame::Star3)
      .op("Star4", &RateGame::Star4)
      .op("Star5", &RateGame::Star5)
      .op("RateNow", &RateGame::RateNow)
      .op("NotNow", &RateGame::NotNow);

  r.add<SettingsMenu>("SettingsMenu").op("Open", &SettingsMenu::Open);

  r.add<ManagerAnalytics>("ManagerAnalytics");
  r.add<MangerNotifications>("MangerNotifications");
}

}  // namespace brawl
