#include "progression/register.h"

#include "platform/registry.h"
#include "progression/upgrade_damage.h"

namespace brawl {

void registerProgressionComponents(ComponentRegistry& r) { registerUpgradeDamage(r); }

}  // namespace brawl
