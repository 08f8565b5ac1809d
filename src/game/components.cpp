/*
 * Fills the global component registry by running each behaviour folder's register function in
 * turn.
 */
#include "game/components.h"

#include "enemy/register.h"
#include "flow/register.h"
#include "hazards/register.h"
#include "modes/register.h"
#include "platform/registry.h"
#include "player/register.h"
#include "progression/register.h"
#include "settings/register.h"
#include "weapons/register.h"

namespace brawl {

void registerAllComponents() {
  // The initialiser of a local static runs once, even if threads arrive together, so a second call
  // adds no type twice.
  static const bool once = [] {
    auto& r = ComponentRegistry::global();
    registerFlowComponents(r);
    registerPlayerComponents(r);
    registerEnemyComponents(r);
    registerWeaponComponents(r);
    registerHazardComponents(r);
    registerProgressionComponents(r);
    registerModeComponents(r);
    registerSettingsComponents(r);
    return true;
  }();
  (void)once;
}

}  // namespace brawl
