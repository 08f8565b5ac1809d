// Start-up of the analytics service, and the notification component the game
// carries without any behaviour.
#pragma once

#include "platform/world.h"

namespace brawl {

// Asks the analytics service to check its dependencies; once that completes,
// whatever the result, data collection is switched on. Logs no events itself.
class ManagerAnalytics : public Component {
 public:
  void onStart() override;
};

class MangerNotifications : public Component {};

}  // namespace brawl
