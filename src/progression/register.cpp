#include "platform/components.h"
#include "platform/registry.h"

namespace brawl {

void registerProgressionComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
