/*
 * Passes one registry through the mode switches, the match modifiers and collect-the-balls,
 * keeping no state itself.
 */
#include "modes/register.h"

#include "modes/collect_the_balls.h"
#include "modes/match_modifiers.h"
#include "modes/mode_switch.h"
#include "platform/registry.h"

namespace brawl {

void registerModeComponents(ComponentRegistry& r) {
  registerModeSwitches(r);
  modes::registerModifiers(r);
  modes::registerCollectTheBalls(r);
}

}  // namespace brawl
