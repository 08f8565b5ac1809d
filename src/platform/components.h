// Every behaviour folder adds its component types to the registry here.
#pragma once

namespace brawl {
class ComponentRegistry;

void registerFlowComponents(ComponentRegistry& r);
void registerPlayerComponents(ComponentRegistry& r);
void registerEnemyComponents(ComponentRegistry& r);
void registerWeaponComponents(ComponentRegistry& r);
void registerProgressionComponents(ComponentRegistry& r);
void registerModeComponents(ComponentRegistry& r);
void registerSettingsComponents(ComponentRegistry& r);

// All of the above, once per process (safe to call again).
void registerAllComponents();
}  // namespace brawl
