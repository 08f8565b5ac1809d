// Adds this folder's component types to the registry (the game calls it once).
#pragma once

namespace brawl {
class ComponentRegistry;
void registerSettingsComponents(ComponentRegistry& r);
}  // namespace brawl
