/*
 * Drops a shake request left over at start, and consumes later ones even without an animator.
 */
#include "flow/camare_shake.h"

#include "state/shared.h"

namespace brawl {

void CamareShake::onStart() {
  anim = object().animator();
  state::CamareShake::Shake = false;
}

void CamareShake::onFrame() {
  if (!state::CamareShake::Shake) return;
  if (anim) anim->setTrigger("Shake", world().time().frame);
  state::CamareShake::Shake = false;
}

}  // namespace brawl
