#include "platform/components.h"
#include "platform/registry.h"

namespace brawl {

void registerSettingsComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
