// The game's language, English (0) or Arabic (1), kept in the preferences,
// switched by a button, and the first-run panel shown until it is confirmed.
#pragma once

#include "platform/world.h"

namespace brawl {

class LanugueManager : public Component {
 public:
  int LanugueStart = 0;  // 1 once the player has confirmed the first-run panel
  ObjectRef panel;       // the language panel
  ObjectRef panelStart;  // the first-run language panel

  void onStart() override;
  void onFrame() override;

  // Buttons.
  void LanugueArbic();  // English <-> Arabic; any other value stays
  void Panel();
  void Panel2();
  void PanelStart();
};

}  // namespace brawl
