// The player's aim target: once a frame, the nearest living enemy among those
// the player fights in the current mode; an exact tie keeps the last choice,
// and with nobody living the last target stays. The held weapon aims at the
// choice of the frame before.
#pragma once

#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace brawl {

class PlayerDisttans : public Component {
 public:
  // Scene fields.
  std::vector<ObjectRef> target;  // enemy slots 1, 2 and 3
  std::vector<float> Dis;         // last measured distance to each
  ObjectRef Enemy;                // the aim target

  void onStart() override;
  void onFrame() override { GoToEneny(); }

  void GoToEneny();
};

}  // namespace brawl
