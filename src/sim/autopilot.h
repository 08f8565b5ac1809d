// The autopilot: a computer player for the player's own fighter. It plays only
// through the input a person has (the axis "Horizontal" and the buttons "Jump",
// "Dash" and "AttckHand", plus the on-screen buttons of the menu and the win
// panel), and decides only from what the screen shows: where the fighters,
// weapon items, holes and saws are, the health bars, the weapon in hand and
// whether the dash button is lit.
//
// Its skill (0 the weakest, 1 the strongest) sets how slowly it reacts, how far
// off it judges where the others are, and how often it does something else
// than its plan. Every draw comes from its own seeded generator, so a run with
// the same seed and skill plays the same way, and the world's own draws are
// left alone.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>

#include "platform/types.h"

namespace brawl {

class World;

struct AutopilotSkill {
  double level = 0.5;
  double reaction = 0.35;  // seconds between looks at the screen
  double aimError = 1.0;   // spread of its guesses of where others are (units)
  double noise = 0.15;     // chance that a decision is a random one
  double fleeBelow = 0.3;  // health share under which an unarmed fighter backs off
  double patience = 0.5;   // chance it stands back while its target is busy with another
  double notice = 1.0;     // chance a look takes in the weapons lying about
  double slip = 0.0;       // chance a look forgets the drop ahead of its feet
  double fumble = 0.0;     // chance a jump over a gap is mistimed
  double dodge = 1.0;      // chance a look sees a gun pointed its way and hops

  static AutopilotSkill at(double level);
};

// "low" (0.2), "middle" (0.5), "high" (0.85) or a number from 0 to 1.
std::optional<double> parseSkill(std::string_view text);

class Autopilot {
 public:
  // The player's fighter of the single-player game, through the world's input.
  Autopilot(double skill, std::uint64_t seed);
  // A versus slot's fighter, through the slot's input record (no clicks).
  Autopilot(double skill, std::uint64_t seed, int slot);

  // Before the world's frame: sets the axis and the buttons for it.
  void before(World& w);
  // After the frame: lets go of the buttons pressed for one frame.
  void after(World& w);

  const AutopilotSkill& skill() const { return skill_; }

 private:
  enum class Goal { Idle, Fight, Fetch, Flee, Wander, Wait };

  void look(World& w);
  void drive(World& w);
  void clickThrough(World& w);
  Vec2 blur(Vec2 p);
  void releaseButtons(World& w);
  // What its hands do to the controls: the world's input, or the slot's record.
  void setAxis(World& w, float v);
  void press(World& w, std::string_view button);
  void release(World& w, std::string_view button);
  bool dashReady(World& w) const;

  int slot_ = 0;
  bool record_ = false;  // drives the slot's input record
  // Armed, with a wall between it and its target near by, it goes at it; right
  // above an item it cannot reach from there, it lets the item be; with one
  // opponent left it backs off no more. The player's autopilot keeps its
  // measured play: there the computer fighters' roaming breaks such a
  // standoff; in versus nobody else may.
  bool breaksStandoffs_ = false;

  AutopilotSkill skill_;
  std::mt19937_64 rng_;
  double nextLook_ = 0.0;
  double nextClick_ = 0.0;
  std::uint64_t sceneLoads_ = 0;
  float maxHealth_ = 0.0f;

  // What the last look decided.
  Goal goal_ = Goal::Idle;
  Vec2 target_{};  // where it heads (a guess)
  Vec2 threat_{};  // the nearest opponent (a guess)
  bool haveThreat_ = false;
  float wanderDir_ = 0.0f;
  bool wantJump_ = false;
  bool heedless_ = false;   // this look's plan ignores the drop ahead
  bool underFire_ = false;  // an opponent's gun has a line on it
  float dropDir_ = 0.0f;    // the way off the floor it stands on, down to its target

  // What its hands do.
  bool jumped_ = false;  // the jump of this climb is spent: next the air jump
  bool airJumped_ = false;
  bool gapJump_ = false;  // this jump is meant to clear a drop
  bool fumbled_ = false;  // ... and goes wrong: no air jump, no steering back
  bool dashReady_ = true;
  std::uint32_t mask_ = 0;  // the layers of the floors
  double jumpAt_ = -1.0;
  bool firing_ = false;
  float lastX_ = 0.0f;
  double stuckSince_ = -1.0;
  Vec2 unreachable_{};  // an item beyond a drop it will not take
  double unreachableUntil_ = -1.0;
};

}  // namespace brawl
