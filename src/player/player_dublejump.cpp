/*
 * Turns the shared air-jump flag, raised by PlayerMove, into a single effect at the fighter's
 * position, then lowers the flag so the next frame spawns nothing.
 */
#include "player/player_dublejump.h"

#include "common/scene_refs.h"
#include "player/fighter_parts.h"
#include "state/shared.h"

namespace brawl {

void PlayerDublejump::onStart() { state::PlayerDublejump::Duble_jump = false; }

void PlayerDublejump::onFrame() {
  if (!state::PlayerDublejump::Duble_jump) return;
  common::spawnEffect(world(), EffectJump, object().position(),
                      common::templateRotation(world(), EffectJump));
  state::PlayerDublejump::Duble_jump = false;
}

}  // namespace brawl
