/*
 * Gathers the enemy parts' registration functions behind one call in namespace brawl, so a caller
 * passes its registry once and needs no other enemy header.
 */
#include "enemy/register.h"

#include "enemy/dash.h"
#include "enemy/enemy_damage.h"
#include "enemy/head.h"
#include "enemy/health.h"
#include "enemy/jump.h"
#include "enemy/move.h"
#include "enemy/weapon_seek.h"
#include "platform/registry.h"

namespace brawl {

void registerEnemyComponents(ComponentRegistry& r) {
  enemy::registerMoves(r);
  enemy::registerJumps(r);
  enemy::registerDashes(r);
  enemy::registerHealths(r);
  enemy::registerHeads(r);
  enemy::registerDamage(r);
  enemy::registerWeapons(r);
}

}  // namespace brawl
