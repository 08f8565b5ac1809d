#include "settings/soundtrack_manager.h"

#include "state/shared.h"

namespace brawl {

void SoundtrackManager::onCreate() {
  ComponentRef& kept = state::SoundtrackManager::soundtrackManager;
  if (world().get(kept)) {
    world().destroyNow(object());
    return;
  }
  kept = ComponentRef{object().ref(), "SoundtrackManager"};
  // Only whole trees outlive a scene: the music object becomes a root.
  if (object().parent()) object().setParent(nullptr);
  object().keepAcrossScenes();
}

}  // namespace brawl
