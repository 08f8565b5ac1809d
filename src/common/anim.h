// Names every fighter behaviour shares: the animator parameters of the
// fighters' poses and the inputs of the on-screen controls.
#pragma once

#include <string_view>

namespace brawl::anim {
inline constexpr std::string_view isRuning = "isRuning";
inline constexpr std::string_view isIdleing = "isIdleing";
inline constexpr std::string_view isJumping = "isJumping";
inline constexpr std::string_view Pastol = "Pastol";  // running, armed
inline constexpr std::string_view IsIdelWeapon = "IsIdelWeapon";
inline constexpr std::string_view IsJumpingPastol = "IsJumpingPastol";
inline constexpr std::string_view JumpingSwitch = "JumpingSwitch";  // true while armed
inline constexpr std::string_view Death = "Death";
inline constexpr std::string_view AttackHand = "AttackHand";  // trigger
}  // namespace brawl::anim

namespace brawl::input {
inline constexpr std::string_view Horizontal = "Horizontal";
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view Dash = "Dash";
inline constexpr std::string_view AttckHand = "AttckHand";
}  // namespace brawl::input
