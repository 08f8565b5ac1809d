/*
 * Spawns the first listed template once at start, with this object's position and rotation; an
 * empty list or an unset first entry spawns nothing.
 */
#include "player/shotgun_player.h"

namespace brawl {

void ShotgunPlayer::onStart() {
  if (AmmoShotgun.empty() || AmmoShotgun.front().isNone()) return;
  world().instantiate(AmmoShotgun.front().name, object().position(), object().rotation());
}

}  // namespace brawl
