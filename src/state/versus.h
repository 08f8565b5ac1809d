// A versus match: people against each other (and computer fighters) on one
// machine or, later, over the network. Plain data that the behaviours, the
// drivers (the window's devices, `brawl sim`, a replay, a peer) and the dump
// share. None of it is in the shared-state registry: a single-player game and
// its dumps never see it.
//
// Each fighter slot has a seat: a person (whose fighter plays by the player's
// rules from the slot's input record), a computer fighter (by the slot's own
// brain; in slot 0, which has none, by the autopilot) or nobody. The input
// record of a slot is all that drives a person's fighter in one step, so that
// recording, replaying and moving it between machines is all it takes to play
// the same match again or elsewhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brawl::state::versus {

inline constexpr int kSlots = 4;

// ---- one step of a person's controls

struct SlotInput {
  static constexpr std::uint8_t kJump = 1, kDash = 2, kHit = 4, kAll = 7;
  float axis = 0.0f;         // the run axis, -1 to 1
  std::uint8_t held = 0;     // buttons down now
  std::uint8_t pressed = 0;  // buttons that went down since the last step (edges)

  bool isHeld(std::uint8_t b) const { return held & b; }
  bool wasPressed(std::uint8_t b) const { return pressed & b; }
  // Down now and pressed in this step.
  void press(std::uint8_t b) {
    held |= b;
    pressed |= b;
  }
  void release(std::uint8_t b) { held &= static_cast<std::uint8_t>(~b); }
  bool operator==(const SlotInput&) const = default;
};

// Six bytes: the axis as its IEEE bits (little-endian), then held, then pressed.
inline constexpr std::size_t kEncodedInput = 6;
std::array<std::uint8_t, kEncodedInput> encode(const SlotInput& in);
// None for bytes no encode() makes: an axis outside -1 to 1 (or not a number),
// unknown button bits.
std::optional<SlotInput> decode(std::span<const std::uint8_t> bytes);
std::size_t hash(const SlotInput& in);

// ---- the match's set-up

enum class Seat : std::uint8_t { Person, Cpu, Off };
std::string_view seatName(Seat s);  // "human", "cpu", "off"
std::optional<Seat> seatNamed(std::string_view name);

// The autopilot's and the computer fighters' skill levels by name.
inline constexpr double kLowSkill = 0.2, kMiddleSkill = 0.5, kHighSkill = 0.85;

struct Modifiers {
  bool oneShot = false;
  bool faster = false;  // faster weapons
  bool regen = false;   // health regeneration
  bool rpg = false;     // RPG-47 only
  bool balls = false;   // collect the balls
  bool operator==(const Modifiers&) const = default;
};

struct Config {
  std::array<Seat, kSlots> seats{Seat::Person, Seat::Person, Seat::Cpu, Seat::Cpu};
  // A computer fighter's skill, 0 to 1 (cpu seats only).
  std::array<double, kSlots> skill{kMiddleSkill, kMiddleSkill, kMiddleSkill, kMiddleSkill};
  // A person's place handed to the autopilot at this skill (person seats only).
  std::array<std::optional<double>, kSlots> autopilot{};
  // The side of each slot; in free-for-all every slot is its own side.
  std::array<int, kSlots> team{0, 1, 2, 3};
  bool teams = false;  // two against two
  int roundsToWin = 3;
  int arena = 1;  // build index of the arena every round is fought in
  Modifiers modifiers;

  int fighters() const;  // seats that are not off
  bool operator==(const Config&) const = default;
};

// What is wrong with a set-up, or "" when it can be played: at least two
// fighters on at least two sides, rounds 1 to 9, two against two as two pairs,
// one-shot not together with the balls, skills 0 to 1.
std::string problem(const Config& c);

// ---- the match as it goes

struct Round {
  std::optional<int> winner;  // the winning side's first slot; none: nobody won
  double seconds = 0.0;       // of fighting, from the release to the decision
};

struct Match {
  bool on = false;
  std::uint64_t serial = 0;  // which match of the process: each start() counts one more
  Config config;
  std::array<SlotInput, kSlots> input{};
  std::array<bool, kSlots> dashReady{true, true, true, true};  // what a dash light shows
  std::vector<Round> rounds;
  std::array<int, kSlots> score{};  // round wins of each slot (partners share theirs)
  std::optional<int> winner;        // the match's: the winning side's first slot
  bool over = false;
  // The round under way.
  bool roundDecided = false;
  bool fighting = false;    // released after the countdown
  double fightStart = 0.0;  // game time of the release
};

// The one versus match of the process (on = false: single-player).
Match& match();
inline bool on() { return match().on; }
// A fresh match with this set-up (on), or none (off). The inputs start idle.
void start(const Config& c);
void stop();

inline Seat seat(int slot) { return match().config.seats[static_cast<std::size_t>(slot)]; }
inline int side(int slot) { return match().config.team[static_cast<std::size_t>(slot)]; }
inline SlotInput& input(int slot) { return match().input[static_cast<std::size_t>(slot)]; }
// The slot's fighter is in the match and plays by the player's rules from its
// input record: a person, or slot 0's computer fighter (the autopilot).
bool drivenByInput(int slot);
// How much longer than usual a computer fighter's brain waits between two
// punches: 1 but in versus, where its skill sets it (low 1.36, middle 1,
// high 0.58).
double strikePace(int slot);
// The round is over (or the match): the fighters stand down.
inline bool roundDecided() { return on() && (match().roundDecided || match().over); }

// The menu's VERSUS asks the window for its join screen, which takes the
// request down; headless runs have no such screen, so there it stays up.
bool& joinScreenAsked();

}  // namespace brawl::state::versus

template <>
struct std::hash<brawl::state::versus::SlotInput> {
  std::size_t operator()(const brawl::state::versus::SlotInput& in) const noexcept {
    return brawl::state::versus::hash(in);
  }
};
