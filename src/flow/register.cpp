#include "platform/components.h"
#include "platform/registry.h"

namespace brawl {

void registerFlowComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
