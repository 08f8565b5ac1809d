// The menu's VERSUS button: asks the window for its join screen, where people
// take their places for a versus match (state::versus::joinScreenAsked()).
#pragma once

#include "platform/world.h"

namespace brawl {

class VersusMenu : public Component {
 public:
  void Open();
};

}  // namespace brawl
