// Small helpers the player's behaviours share: the animator parameters they
// set, scene references that may be missing, and the effects they spawn.
#pragma once

#include <string_view>

#include "platform/registry.h"
#include "platform/types.h"

namespace brawl {
class World;
class GameObject;
class Body;
}  // namespace brawl

namespace brawl::player {

// Animator parameters of the fighter's poses: one set for the bare-handed
// fighter and one for the armed fighter, plus the switch between them.
struct PoseParams {
  std::string_view running, idle, jumping;
};
inline constexpr PoseParams kUnarmed{"isRuning", "isIdleing", "isJumping"};
inline constexpr PoseParams kArmed{"Pastol", "IsIdelWeapon", "IsJumpingPastol"};
inline constexpr std::string_view kJumpingSwitch = "JumpingSwitch";  // true while armed
inline constexpr std::string_view kDeath = "Death";

// Input names of the on-screen controls.
namespace input {
inline constexpr std::string_view Horizontal = "Horizontal";
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view Dash = "Dash";
}  // namespace input

// The player may act (the shared held flag is false).
bool playerActive();

// Shows or hides the referenced object; a missing reference does nothing.
void show(World& w, ObjectRef ref, bool shown);

// The fighter's body collider: the first collider of its own body.
void setBodyCollider(GameObject& fighter, bool on);

// An effect is a template copy that plays out and is removed a little later,
// so repeated dashes and jumps do not pile objects up. Returns the copy, or
// nullptr when the template is missing.
inline constexpr double kEffectLifetime = 2.0;
GameObject* spawnEffect(World& w, const TemplateRef& effect, Vec2 position, float rotationDeg);
// The rotation the template itself carries (0 when it is missing).
float templateRotation(const World& w, const TemplateRef& effect);

}  // namespace brawl::player
