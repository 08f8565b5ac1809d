#include "progression/register.h"

#include "platform/registry.h"

namespace brawl {

void registerProgressionComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
