/*
 * Spawns the effect when it finds the slot's air-jump flag set, then clears the flag that
 * PersonMove::_Jump raised.
 */
#include "player/player_dublejump.h"

#include "common/scene_refs.h"
#include "player/fighter_parts.h"
#include "state/shared.h"

namespace brawl {

template <int Slot>
void PersonDublejump<Slot>::onStart() {
  // The flag outlives this component, so one left set earlier would spawn an effect on the first
  // frame.
  player::Person<Slot>::airJumped() = false;
}

template <int Slot>
void PersonDublejump<Slot>::onFrame() {
  bool& jumped = player::Person<Slot>::airJumped();
  if (!jumped) return;
  common::spawnEffect(world(), EffectJump, object().position(),
                      common::templateRotation(world(), EffectJump));
  jumped = false;
}

template class PersonDublejump<0>;
template class PersonDublejump<1>;
template class PersonDublejump<2>;
template class PersonDublejump<3>;

}  // namespace brawl
