/*
 * Fills the global component registry, one behaviour folder after another.
 */
#include "platform/components.h"

#include "platform/registry.h"

namespace brawl {

void registerAllComponents() {
  // A static local's initializer runs on the first call only; concurrent callers wait for it.
  static const bool once = [] {
    auto& r = ComponentRegistry::global();
    registerFlowComponents(r);
    registerPlayerComponents(r);
    registerEnemyComponents(r);
    registerWeaponComponents(r);
    registerProgressionComponents(r);
    registerModeComponents(r);
    registerSettingsComponents(r);
    return true;
  }();
  (void)once;
}

}  // namespace brawl
