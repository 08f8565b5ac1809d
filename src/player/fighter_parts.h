// What the player's behaviours share: the animator parameters of the armed
// and unarmed poses, and whether the player may act.
#pragma once

#include <string_view>

#include "common/anim.h"
#include "state/combatants.h"

namespace brawl::player {

// Animator parameters of the fighter's poses: one set for the bare-handed
// fighter and one for the armed fighter (anim::JumpingSwitch tells them apart).
struct PoseParams {
  std::string_view running, idle, jumping;
};
inline constexpr PoseParams kUnarmed{anim::isRuning, anim::isIdleing, anim::isJumping};
inline constexpr PoseParams kArmed{anim::Pastol, anim::IsIdelWeapon, anim::IsJumpingPastol};

inline const state::Combatant& self() { return state::combatant<state::kPlayerSlot>(); }
// The player may act (it is not held).
inline bool playerActive() { return self().isActive(); }

}  // namespace brawl::player
