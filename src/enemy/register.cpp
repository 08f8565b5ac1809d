#include "platform/components.h"
#include "platform/registry.h"

namespace brawl {

void registerEnemyComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
