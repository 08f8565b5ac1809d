#include "settings/register.h"

#include "platform/registry.h"

namespace brawl {

void registerSettingsComponents(ComponentRegistry& r) { (void)r; }

}  // namespace brawl
