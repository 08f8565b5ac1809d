#include "modes/register.h"

#include "platform/registry.h"

namespace brawl {

void registerModeComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
