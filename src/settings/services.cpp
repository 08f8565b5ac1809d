#include "settings/services.h"

namespace brawl {

void ManagerAnalytics::onStart() {
  // The check may finish after this scene is gone: the handler only needs the
  // service, which lives as long as the world.
  Analytics& analytics = world().analytics();
  analytics.checkDependencies([&analytics](bool) { analytics.setCollectionEnabled(true); });
}

}  // namespace brawl
