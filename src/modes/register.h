// Adds this folder's component types to the registry (the game calls it once).
#pragma once

namespace brawl {
class ComponentRegistry;
void registerModeComponents(ComponentRegistry& r);
}  // namespace brawl
