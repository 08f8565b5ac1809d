// Every behaviour folder's component types, added to the registry once.
#pragma once

namespace brawl {

// Safe to call again: the types are added once per process.
void registerAllComponents();

}  // namespace brawl
