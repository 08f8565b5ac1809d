#include "weapons/register.h"

#include "platform/registry.h"

namespace brawl {

void registerWeaponComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
