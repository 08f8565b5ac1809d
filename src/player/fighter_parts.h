// What the player's behaviours share: the animator parameters of the armed
// and unarmed poses, whether the fighter may act, and where its controls come
// from.
//
// The player's rules are written once over the fighter slot: slot 0 is the
// player of the single-player game (the game's own classes, PlayerMove and the
// rest, are its instances), and in versus a person may hold any slot, whose
// fighter then plays by the same rules through its row of the combatant table.
#pragma once

#include <string>
#include <string_view>

#include "common/anim.h"
#include "platform/world.h"
#include "state/combatants.h"
#include "state/shared.h"
#include "state/versus.h"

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

// The state a slot's person rules keep besides its row of the combatant table.
template <int Slot>
struct Person {
  static constexpr const state::Combatant& kSelf = state::combatant<Slot>();
  // A dash happened less than a moment ago: the run poses are left alone. The
  // player's is its shared flag; another slot's is its dash family's.
  static bool& dashing() {
    if constexpr (Slot == state::kPlayerSlot)
      return state::PlayerDash::timeAnim;
    else
      return state::EnemyDashSlot<Slot>::timeAnim;
  }
  // An air jump happened this frame: its effect is due.
  static bool& airJumped() {
    if constexpr (Slot == state::kPlayerSlot) {
      return state::PlayerDublejump::Duble_jump;
    } else {
      static bool jumped = false;
      return jumped;
    }
  }
  static bool active() { return kSelf.isActive(); }
  // The registry's name of a person class of this slot: the game's own for the
  // player, the slot's number after it for the others ("PlayerMove2").
  static std::string className(std::string_view base) {
    if constexpr (Slot == state::kPlayerSlot)
      return std::string(base);
    else
      return std::string(base) + std::to_string(Slot);
  }
};

// The controls of a slot's fighter in one frame: the world's input (the
// on-screen controls) for the single-player game, the slot's input record in
// versus.
template <int Slot>
struct Controls {
  static float axis(World& w) {
    if (state::versus::on()) return state::versus::input(Slot).axis;
    return Slot == state::kPlayerSlot ? w.input().axis(input::Horizontal) : 0.0f;
  }
  static bool pressed(World& w, std::string_view button) {
    if (state::versus::on()) return state::versus::input(Slot).wasPressed(bit(button));
    return Slot == state::kPlayerSlot && w.input().pressed(button);
  }
  static bool held(World& w, std::string_view button) {
    if (state::versus::on()) return state::versus::input(Slot).isHeld(bit(button));
    return Slot == state::kPlayerSlot && w.input().held(button);
  }
  // The record's jump press is the on-screen jump control: it also asks for
  // the air jump, as the window's and the script's presses do by a call.
  static bool jumpPressedByRecord() {
    return state::versus::on() && state::versus::input(Slot).wasPressed(bit(input::Jump));
  }

  static std::uint8_t bit(std::string_view button) {
    using In = state::versus::SlotInput;
    return button == input::Jump ? In::kJump : button == input::Dash ? In::kDash : In::kHit;
  }
};

}  // namespace brawl::player
