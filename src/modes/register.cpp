#include "modes/register.h"

#include "modes/mode_switch.h"
#include "platform/registry.h"

namespace brawl {

void registerModeComponents(ComponentRegistry& r) { registerModeSwitches(r); }

}  // namespace brawl
