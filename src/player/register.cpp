#include "platform/components.h"
#include "platform/registry.h"

namespace brawl {

void registerPlayerComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
